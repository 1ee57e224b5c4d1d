#pragma once
#include "packages/character/WeaponBase.h"

namespace character {

// Bare hands: a short sphere overlap in front of the wielder.
class MeleeWeapon : public WeaponBase {
 protected:
  void Shoot(const ItemType& type, const eng::Vec3& origin, const eng::Vec3& direction, eng::GameObject& wielder) override;
};

}  // namespace character
