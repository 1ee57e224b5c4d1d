#pragma once
// The game's side of the ads: Bannerads puts the top banner up on its first frame.
#include "engine/core/Component.h"

namespace game {

class Bannerads : public eng::Component {
 public:
  void Start() override;
};

}  // namespace game
