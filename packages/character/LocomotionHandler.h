#pragma once
// One of the hero's smaller parts, a component the game can switch off on its own (while the
// hero drives a car all of them are off). LocomotionHandler: player commands -> movement controller (camera-relative
// moves, jumps).
#include "engine/core/Component.h"

namespace character {

class LocomotionHandler : public eng::Component {
 public:
  void Update() override;
  void OnDisable() override;
};

}  // namespace character
