#pragma once
#include "packages/character/WeaponBase.h"

namespace character {
using namespace eng;

// Bare hands: a short sphere overlap in front of the wielder.
class MeleeWeapon : public WeaponBase {
 protected:
  void Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) override;
};

}  // namespace character
