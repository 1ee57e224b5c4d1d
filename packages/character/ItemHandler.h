#pragma once
// One of the hero's smaller parts, a component the game can switch off on its own (while the
// hero drives a car all of them are off). ItemHandler: fire input -> Weapon::Fire of the weapon in hand, aimed along
// the camera's centre ray.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace character {

class Weapon;

// Where a shot of the weapon in hand would leave and go: from the weapon (or the chest)
// towards what the screen centre shows.
struct ShotAim {
  eng::Vec3 muzzle;
  eng::Vec3 direction{0, 0, 1};  // unit length
};

class ItemHandler : public eng::Component {
 public:
  float aimRange = 300;      // metres the centre ray looks for what it aims at
  float aimHoldTime = 1.2f;  // seconds the hero keeps facing the aim after a shot
  void Update() override;
  // Pulls the trigger of the weapon in hand once (the fire button's job); true when a shot left.
  bool FireOnce();
  void FireButtonEvent() { FireOnce(); }
  // The Weapon component of the equipped item object, or nullptr.
  Weapon* EquippedWeapon() const;
  // The aim of a shot of `weapon` fired now (the crosshair shows where it lands).
  ShotAim AimOf(const Weapon& weapon);
  int shots() const { return shots_; }
  int triggerPulls() const { return pulls_; }

 private:
  int shots_ = 0;
  int pulls_ = 0;
};

}  // namespace character
