#pragma once
// On a pickup: spins its object about the vertical axis for ever, one turn every `time` seconds.
#include "engine/core/Component.h"

namespace game {

class RotatePickupObject : public eng::Component {
 public:
  float time = 1.0f;  // seconds per full turn

  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
