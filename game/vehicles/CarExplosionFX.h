#pragma once
// On the root of a car: the blast when it blows up. On the car's "OnDeath" the blast (fire,
// smoke, glow and bang: the `blast` template) goes off at the car, hurts the people and cars
// around it (less the farther they are) and pushes loose bodies away, and the car's fire (a
// child object with flames and smoke) is lit and burns on with the wreck.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace game {

class CarExplosionFX : public eng::Component {
 public:
  eng::TemplateRef blast;          // effects/car_explosion
  eng::Ref<eng::GameObject> fire;  // inactive until the car blows up
  float blastRadius = 7.0f;        // world units the blast reaches
  float blastDamage = 80.0f;       // health taken at the car, falling off to nothing at the radius
  float blastForce = 3000.0f;      // impulse on loose bodies at the car, newton-seconds

  void Start() override;
  void Burst();

  bool burst() const { return burst_; }

 private:
  bool burst_ = false;
};

}  // namespace game
