#pragma once
// On the root of a car: what a player sees and hears when it blows up. On the car's "OnDeath"
// a blast (flash, glow and bang: the `blast` template) goes off at the car and its fire (a
// child object with flames and smoke) is lit; both go with the wreck.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace game {

class CarExplosionFX : public eng::Component {
 public:
  eng::TemplateRef blast;          // effects/car_explosion
  eng::Ref<eng::GameObject> fire;  // inactive until the car blows up

  void Start() override;
  void Burst();

  bool burst() const { return burst_; }

 private:
  bool burst_ = false;
};

}  // namespace game
