#pragma once
// The autoplay bot: plays the loaded level as a player would. Before each frame it reads the
// scene (hero, enemies, pickups, the mission controller and the level's screens) and answers
// only through the player's input paths: keys and mouse motion queued on eng::Input, and
// clicks delivered through eng::UiDriver. It never writes a game field.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Engine;
class GameObject;
class Scene;
}  // namespace eng

namespace character {
class Health;
class Inventory;
struct ItemType;
class OrbitCamera;
}  // namespace character

namespace app {

enum class AutoplayOutcome { Running, Won, Lost };

struct AutoplayStats {
  double gameTime = 0;      // scaled game time played, summed over reloads of the level
  int heroDeaths = 0;
  int enemiesKilled = 0;
  int continuesTaken = 0;
};

class Autoplay {
 public:
  // `log` receives the mission events and the status line every `statusInterval` seconds.
  Autoplay(eng::Engine& engine, std::ostream& log, uint64_t seed, float statusInterval = 5.0f);

  // Reads the scene and queues this frame's input; call it before each Engine::Frame.
  void BeforeFrame(float frameDt);
  // Runs frames of `frameDt` until the level is won, lost, or `maxSeconds` of game time pass.
  // Returns the process exit code: 0 won, 1 lost, 3 out of time. `betweenFrames`, when given,
  // runs after each frame (a window's events and pacing); returning false ends the run.
  int Run(float frameDt, double maxSeconds, const std::function<bool()>& betweenFrames = {});

  AutoplayOutcome outcome() const { return outcome_; }
  const AutoplayStats& stats() const { return stats_; }
  // "autoplay: won level 'Bot test' seed 2 in 95.3 s of game time, 0 hero deaths, 5 enemies killed"
  std::string SummaryLine() const;

  // Aim only (no movement, no fire): turns the hero's camera towards `point` by mouse motion.
  void AimAt(const eng::Vec3& point) { aimOverride_ = point; }

 private:
  enum class Goal { None, Weapon, Health, Armour, Ammo };
  // What the hero wants from pickups besides weapons, and how far he may go for it.
  struct Needs {
    bool health = false, armour = false, ammo = false;
    float reach = 0;  // metres
  };

  void OnSceneChanged(eng::Scene& scene);
  void WatchMission(eng::Scene& scene);
  bool HandleScreens(eng::Scene& scene);
  void Play(eng::Scene& scene, float dt);
  eng::GameObject* ChooseEnemy(const eng::Vec3& from);
  // `best`: the best weapon the hero can fire now (BestWeapon), as Play found it this frame.
  Needs WhatIsNeeded(const eng::Vec3& from, eng::GameObject* enemy, bool enemySeen, const character::ItemType* best);
  std::optional<eng::Vec3> ChoosePickup(Goal& goal, const eng::Vec3& from, const Needs& needs,
                                        const character::ItemType* best);
  void FireIfOnTarget(eng::GameObject& hero, const character::OrbitCamera& cam, const character::Inventory& inv,
                      eng::GameObject& enemy, float range);
  void SteerTowards(const eng::Vec3& from, const eng::Vec3& to, const character::OrbitCamera& cam, bool run,
                    bool faceTravel);
  void TurnCamera(const character::OrbitCamera& cam, const eng::Vec3& point, float dt);
  bool InSight(const eng::Vec3& eye, eng::GameObject& enemy) const;
  bool SeesPoint(eng::GameObject& enemy, const eng::Vec3& point) const;
  std::optional<eng::Vec3> FindCover(const eng::Vec3& from);
  void ManageWeapon(float sinceLastSwitch);
  void Click(eng::GameObject& element);
  void Hold(eng::Key k) { wanted_.insert(k); }
  void Tap(eng::Key k) { taps_.insert(k); }
  void FlushKeys();
  void ReleaseAll();
  void Status(const std::string& doing);

  eng::Engine& engine_;
  std::ostream& log_;
  std::mt19937 rng_;
  uint64_t seed_;
  float statusInterval_;
  AutoplayOutcome outcome_ = AutoplayOutcome::Running;
  AutoplayStats stats_;

  // Scene being played and what was seen of it.
  eng::Scene* scene_ = nullptr;
  std::string levelName_;
  eng::Ref<eng::GameObject> hero_;
  bool heroWasAlive_ = true;
  std::map<const void*, eng::Ref<character::Health>> enemiesAlive_;
  std::string lastMissionText_;
  int lastEnemiesLeft_ = -1;
  int waveInPlay_ = 0;
  bool continueOffered_ = false;
  bool continuePressed_ = false;
  bool reloadPending_ = false;
  float heroMissingFor_ = 0;  // seconds of frames without a hero in the scene

  // Input held and queued.
  std::set<eng::Key> held_, wanted_, taps_, tapsUp_;
  eng::Vec2 mouse_{640, 360};

  // Decisions.
  std::optional<eng::Vec3> aimOverride_;
  std::vector<eng::Vec3> path_;
  eng::Vec3 pathGoal_;
  float repathIn_ = 0;
  float strafeIn_ = 0;
  int strafeDir_ = 1;
  float stuckClock_ = 0;
  // A pickup the hero has headed for a while without getting closer (behind a kerb, in a
  // corner the paths do not reach) is given up for the rest of the run.
  eng::Vec3 pickupHeading_;
  float pickupClock_ = 0;    // seconds since the hero last got a metre closer to it
  float pickupClosest_ = 0;  // the closest the hero has been to it
  std::vector<eng::Vec3> unreachablePickups_;
  bool calm_ = true;  // no enemy near: time to top up health, armour and rounds
  bool inCover_ = false;
  eng::Vec3 cover_;
  float coverClock_ = 0;
  eng::Vec3 stuckFrom_;
  float switchClock_ = 10;
  float triggerClock_ = 0;
  float statusClock_ = 0;
  std::string doing_ = "starting";
  eng::Ref<eng::GameObject> target_;
  std::string targetName_;
  float targetDistance_ = 0;
};

}  // namespace app
