#pragma once
// On the root of a two-wheeler: its rider's balance (and its side stand when parked). Its raycast
// wheels stand a hand's width apart, which holds it upright on a flat floor but not on a street's
// seams and kerbs, so every physics step a twist about its own length pulls its lean back to
// upright, as a rider's weight does: an angular acceleration of `stiffness` per radian of lean,
// less `damping` per radian per second of rolling. A two-wheeler knocked flat (leaning past
// `fallenLean` degrees: a crash, a wreck) is left lying.
#include "engine/core/Component.h"

namespace traffic {

class TwoWheelerBalance : public eng::Component {
 public:
  float stiffness = 60.0f;   // 1/s²: angular acceleration per radian of lean
  float damping = 14.0f;     // 1/s: angular acceleration per radian per second of roll
  float fallenLean = 70.0f;  // degrees: past this it is down and stays down

  void FixedUpdate() override;
};

}  // namespace traffic
