#pragma once
// What a character's item handler needs of the weapon in hand. Each weapon's item object
// carries one Weapon component (melee, hit-scan gun, rocket launcher); the wielder aims and
// pulls the trigger, the weapon decides whether a shot leaves and what it hits.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace character {

class Weapon : public eng::Component {
 public:
  // Pulls the trigger once, aiming from `origin` along `direction` (world space, unit length).
  // `wielder` is the character firing (its own colliders are never hit). True when a shot or
  // swing left.
  virtual bool Fire(const eng::Vec3& origin, const eng::Vec3& direction, eng::GameObject& wielder) = 0;
  // Starts a reload by hand; false when nothing can be reloaded.
  virtual bool Reload(eng::GameObject& wielder) { return false; }
  // Seconds of scaled game time before the next shot may leave (0: ready now).
  virtual float CooldownLeft() const { return 0; }
  // Longest distance this weapon hits at, in world units (used by the aim of enemies).
  virtual float Range() const = 0;
};

}  // namespace character
