#pragma once
#include "engine/core/Template.h"
#include "packages/character/WeaponBase.h"

namespace character {
using namespace eng;

// Launches a rocket (a projectile template with a Rocket component) that explodes on what it
// meets, or at the end of its range.
class ProjectileWeapon : public WeaponBase {
 public:
  TemplateRef projectile;  // "effects/rocket" when not given

 protected:
  void Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) override;
};

}  // namespace character
