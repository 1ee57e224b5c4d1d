#pragma once
// On an enemy: dresses its body in one texture picked at random from `skins`, on the
// renderer's own material so other enemies of the same template keep theirs.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class RandomEnemySkin : public eng::Component {
 public:
  std::vector<std::string> skins;  // texture names ("builtin:checker", "textures/camo.png", ...)

  void Start() override;
};

}  // namespace game
