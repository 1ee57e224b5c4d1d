#pragma once
// How an autoplay run stands and what it has counted so far.

namespace app {

enum class AutoplayOutcome { Running, Won, Lost };

struct AutoplayStats {
  double gameTime = 0;  // scaled game time played, summed over reloads of the level
  int heroDeaths = 0;
  int enemiesKilled = 0;
  int continuesTaken = 0;
  int drives = 0;  // times the hero got into a car
  int hooks = 0;   // times the grappling hook caught and pulled him
};

}  // namespace app
