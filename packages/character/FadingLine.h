#pragma once
// A tracer's fade: the line goes to nothing, then its object goes.
#include "engine/core/Component.h"

namespace character {

// Fades the LineRenderer on its object to nothing over `duration` seconds of game time, then
// destroys the object.
class FadingLine : public eng::Component {
 public:
  float duration = 0.08f;

  void Start() override;
  void Update() override;

 private:
  float age_ = 0;
  float startAlpha_ = 1;
};

}  // namespace character
