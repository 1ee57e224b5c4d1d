#pragma once
// One of the hero's smaller parts, a component the game can switch off on its own (while the
// hero drives a car all of them are off). CharacterIK: points the arms and head along the aim while aiming, after the
// animator.
#include "packages/character/PoseOverlay.h"

namespace character {

class CharacterIK : public PoseOverlay {
 public:
  float blendTime = 0.15f;  // seconds to raise or lower the arms
  float headWeight = 0.6f;  // share of the aim the head turns with
  void ApplyPose(float dt) override;
  void OnDisable() override;
  float weight() const { return weight_; }

 private:
  float weight_ = 0;
};

}  // namespace character
