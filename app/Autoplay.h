#pragma once
// The autoplay bot: plays the loaded level as a player would. Before each frame it reads the
// scene (hero, enemies, pickups, the mission controller and the level's screens) and answers
// only through the player's input paths: keys and mouse motion queued on eng::Input, and
// clicks delivered through eng::UiDriver. It never writes a game field.
//
// Its parts live in app/autoplay/: AutoplayPerception (what it sees), AutoplayMission (events
// and screens), AutoplayPickups (what to fetch), AutoplayFight (weapon, target, cover, firing),
// AutoplayDriving (a car to a far wave), AutoplayHook (the grappling hook on the way),
// AutoplayRoute (walking a path) and AutoplayControls (keys, mouse, clicks). This class runs
// the frame and chooses the one goal of each frame.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/autoplay/AutoplayActivity.h"
#include "app/autoplay/AutoplayControls.h"
#include "app/autoplay/AutoplayDriving.h"
#include "app/autoplay/AutoplayFight.h"
#include "app/autoplay/AutoplayHook.h"
#include "app/autoplay/AutoplayMission.h"
#include "app/autoplay/AutoplayPerception.h"
#include "app/autoplay/AutoplayPickups.h"
#include "app/autoplay/AutoplayRoute.h"
#include "app/autoplay/AutoplayStats.h"
#include "engine/core/Math.h"

namespace eng {
class Engine;
class Scene;
}  // namespace eng

namespace app {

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
  // The same run a frame at a time, for a caller whose frames are driven from outside (the
  // page's animation frame): Step plays one frame and is false once the run has ended (nothing
  // was played then); Finish logs the summary and returns the exit code as Run does.
  bool Step(float frameDt, double maxSeconds);
  int Finish(double maxSeconds);
  // Logs that the run stopped because the player closed the window (before Finish).
  void WindowClosed();

  AutoplayOutcome outcome() const { return outcome_; }
  const AutoplayStats& stats() const { return stats_; }
  // "autoplay: won level 'Bot test' seed 2 in 95.3 s of game time, 0 hero deaths, 5 enemies killed,
  // 1 drive, 2 hooks"
  std::string SummaryLine() const;

  // Aim only (no movement, no fire): turns the hero's camera towards `point` by mouse motion.
  void AimAt(const eng::Vec3& point) { aimOverride_ = point; }

 private:
  void OnSceneChanged(eng::Scene& scene);
  void Play(eng::Scene& scene, float dt);
  void Unstick(const HeroSight& hero, float dt);
  AutoplayActivity Decide(eng::Scene& scene, const HeroSight& hero, float dt, TargetSight& target);
  void Status(const TargetSight& target) const;

  eng::Engine& engine_;
  std::ostream& log_;
  uint64_t seed_;
  float statusInterval_;  // seconds of game time between status lines
  AutoplayOutcome outcome_ = AutoplayOutcome::Running;
  AutoplayStats stats_;

  eng::Scene* scene_ = nullptr;  // the scene being played
  std::string levelName_;
  float heroMissingFor_ = 0;  // seconds of frames without a hero in the scene
  double real_ = 0;           // seconds of frame time played, paused frames too
  float lastFrameDt_ = 0;     // seconds: the last frame's time
  long long framesRun_ = 0;

  AutoplayControls controls_;
  AutoplayRoute route_{controls_};
  AutoplayPerception perception_;
  AutoplayMission mission_;
  AutoplayPickups pickups_;
  AutoplayFight fight_;
  AutoplayDriving driving_{controls_, route_, stats_, log_};
  AutoplayHook hook_{controls_, route_, perception_, stats_, log_};

  std::optional<eng::Vec3> aimOverride_;
  float statusClock_ = 0;  // seconds since the last status line
  AutoplayActivity activity_ = AutoplayActivity::Starting;
};

}  // namespace app
