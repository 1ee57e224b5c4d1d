#pragma once
// One of the hero's smaller parts, a component the game can switch off on its own (while the
// hero drives a car all of them are off). AnimatorMonitor: feeds the Animator: Speed, WalkRate, RunRate, Grounded,
// Airborne, VerticalSpeed, Aim, Lying, Dead.
#include "engine/core/Component.h"

namespace character {

class AnimatorMonitor : public eng::Component {
 public:
  float walkCycleDistance = 1.7f;  // metres per walk cycle (two steps) at walking speed
  float runCycleDistance = 3.2f;   // metres per run cycle
  float airborneDelay = 0.12f;     // seconds off the ground before the fall pose shows
  void Update() override;

 private:
  float airTime_ = 0;
};

}  // namespace character
