#pragma once
// On the root of every car: the wreck. When the car's health runs out ("OnDeath") whoever sits
// in it is killed (the hero) or thrown out (the AI driver), the car turns to its burnt
// material, its wheels fly off sideways, the body is blown upward and removed 5 s later, and
// the spawner sends a replacement out of sight. E (developer key) hits every awake car for 1000.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace game {

class ExplodeCar : public eng::Component {
 public:
  float bodyForce = 100.0f;   // upward force on the wreck, newtons for one physics step
  float wheelForce = 100.0f;  // scale of the sideways force on each wheel (applied twice)
  eng::MaterialRef burnedMaterial;
  eng::Ref<eng::GameObject> steamFX;  // a damaged engine's steam: on at LowHealth, off once wrecked
  bool exploded = false;
  float wheelMass = 20.0f;  // kilograms of a loose wheel's body

  void Start() override;
  void Update() override;

  void Explode();
  void LowHealth();
  void AddWheelForce(eng::GameObject& wheel, const eng::Vec3& direction);
  void RemoveDecals();
};

}  // namespace game
