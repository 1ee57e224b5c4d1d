#pragma once
#include "engine/core/Template.h"
#include "packages/character/WeaponBase.h"

namespace character {

// Launches a rocket (a projectile template with a Rocket component) that explodes on what it
// meets, or at the end of its range.
class ProjectileWeapon : public WeaponBase {
 public:
  eng::TemplateRef projectile;  // "effects/rocket" when not given

 protected:
  void Shoot(const ItemType& type, const eng::Vec3& origin, const eng::Vec3& direction, eng::GameObject& wielder) override;
};

}  // namespace character
