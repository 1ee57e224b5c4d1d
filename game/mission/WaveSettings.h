#pragma once
// One wave of a mission: how many enemies, how tough, which templates, and its start text.
#include <string>
#include <vector>

#include "engine/core/Template.h"

namespace game {

struct WaveSettings {
  int enemyCount = 2;
  float enemyMinLife = 10.0f;                  // health points
  float enemyMaxLife = 20.0f;                  // health points
  std::vector<eng::TemplateRef> enemyPrefabs;  // each enemy picks one at random
  std::string startWaveText;
};

}  // namespace game
