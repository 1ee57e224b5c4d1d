#pragma once
// On the root of every car, next to its physics control: what a hit does besides the crash
// sound (which the control plays). A car faster than 3 m/s knocks an enemy down and hurts it;
// the hero's car knocks street props loose; a hit on another car shakes that car's tyres and
// damps this car's bounce and spin.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
}

namespace traffic {
class VehicleControl;
}

namespace game {

class VehicleImpacts : public eng::Component {
 public:
  static constexpr float kTakedownSpeed = 3.0f;     // m/s a car must beat to knock an enemy down
  static constexpr float kTakedownForce = 3000.0f;  // push along the car's travel
  static constexpr float kPropLaunchShare = 1.3f;   // a prop leaves at this share of the car's speed
  static constexpr float kPropLaunchLift = 0.35f;   // and rises at this share of it

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // The rules for one hit: `touched` is the object hit, `carVelocity` this car's velocity as it
  // hit, `relativeVelocity` the collision's.
  void OnImpact(traffic::VehicleControl& car, eng::GameObject& touched, const eng::Vec3& carVelocity,
                const eng::Vec3& relativeVelocity);

 private:
  void Launch(eng::GameObject& prop, const eng::Vec3& carVelocity);
  void PloughOn(eng::GameObject& prop, const eng::Vec3& carVelocity);

  int listener_ = 0;
  eng::Vec3 velocityBeforeStep_, spinBeforeStep_;
};

}  // namespace game
