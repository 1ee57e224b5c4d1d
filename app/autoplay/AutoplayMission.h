#pragma once
// What the autoplay bot watches besides the fight: the mission's events (wave texts, kills,
// waves cleared, the hero's deaths, the win and lose panels), logged as they happen, and the
// level's screens: the continue offer is answered with CONTINUE and the reload awaited.
#include <iosfwd>
#include <string>

#include "app/autoplay/AutoplayStats.h"

namespace eng {
class Engine;
class GameObject;
class Scene;
}  // namespace eng

namespace app {

class AutoplayControls;
class AutoplayPerception;

class AutoplayMission {
 public:
  // `stats` (the game time stamps, the counts) and `log` are the bot's.
  AutoplayMission(eng::Engine& engine, std::ostream& log, AutoplayStats& stats, AutoplayPerception& perception,
                  AutoplayControls& controls);

  // A new scene: its texts, offer and hero are new.
  void OnSceneChanged();
  // Reads this frame's events off the scene, logs them, and says whether the level is won or lost.
  AutoplayOutcome Watch(eng::Scene& scene);
  // True while a screen has the player's attention or the hero is down (he is not played).
  bool HandleScreens(eng::Scene& scene);

 private:
  void WatchWaves(eng::Scene& scene);
  void WatchHero();
  AutoplayOutcome WatchPanels(eng::Scene& scene);
  void AnswerOffer(eng::GameObject& offer, float alpha);
  bool AwaitReload(eng::Scene& scene);

  eng::Engine& engine_;
  std::ostream& log_;
  AutoplayStats& stats_;
  AutoplayPerception& perception_;
  AutoplayControls& controls_;
  std::string lastMissionText_;
  int lastEnemiesLeft_ = -1;
  int waveInPlay_ = 0;  // index of the wave last seen with enemies left
  bool heroWasAlive_ = true;
  bool continueOffered_ = false;
  bool continuePressed_ = false;
  bool reloadPending_ = false;
};

}  // namespace app
