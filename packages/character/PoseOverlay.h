#pragma once
// A pose laid over a character's animated, smoothed body each frame (the aim of the arms, a
// flinch when hit). Overlays run in the order they were switched on, after the animators and
// the body smoothing (see SceneStage::AimPose).
#include "engine/core/Component.h"

namespace character {

class PoseOverlay : public eng::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  virtual void ApplyPose(float dt) = 0;
};

}  // namespace character
