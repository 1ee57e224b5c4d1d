#pragma once
// A flash or blast that grows and fades.
#include "engine/core/Component.h"

namespace character {

// An explosion or flash: scales its object from `startScale` to `endScale` (and lifts it by
// `rise` a second) while the colour of its MeshRenderer and the intensity of its Light fade out,
// then destroys it.
class TimedEffect : public eng::Component {
 public:
  float duration = 0.5f;
  float startScale = 0.5f;
  float endScale = 1.0f;
  float rise = 0;  // world units a second the effect climbs (smoke)

  void Start() override;
  void Update() override;

 private:
  float age_ = 0;
  float startAlpha_ = 1;
  float startIntensity_ = 0;
};

}  // namespace character
