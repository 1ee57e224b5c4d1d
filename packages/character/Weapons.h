#pragma once
// The weapons a character holds: bare-hand melee, hit-scan guns (pistol, assault rifle, sniper
// rifle, shotgun) and the rocket launcher. Each sits on the weapon's item object under the
// character; its figures (damage, fire rate, range, pellets, magazine) come from the item type
// named by `itemType` (the ItemObject's type when left empty), its timing and magazine from
// WeaponFireControl and the character's Inventory.
//
// What a shot hits takes damage through the Health on the hit collider's object or one of its
// parents, so a car with a Health is shot like a character. The wielder's own colliders are
// never hit.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "packages/character/Weapon.h"
#include "packages/character/WeaponFireControl.h"

namespace eng {
class Collider;
}  // namespace eng

namespace character {
using namespace eng;

class Health;
class Inventory;
struct ItemType;

// Common to every weapon: the item type, the fire control, shot sound and muzzle flash.
class WeaponBase : public Weapon {
 public:
  // Fields (scene data).
  std::string itemType;            // item type fired with; the ItemObject's when empty
  AudioClipPtr shotSound;          // played on the wielder's AudioSource for every shot
  AudioClipPtr hitSound;           // played when a shot lands on something with a Health
  Ref<GameObject> muzzleFlash;     // shown briefly at each shot (a light and a small mesh)
  float muzzleFlashTime = 0.05f;   // seconds of game time it stays visible
  Vec3 muzzleOffset{0, 0, 0.6f};   // where tracers start, in the weapon object's space

  void Awake() override;
  void Update() override;

  bool Fire(const Vec3& origin, const Vec3& direction, GameObject& wielder) override;
  bool Reload(GameObject& wielder) override;
  float CooldownLeft() const override;
  float Range() const override;

  // The item type this weapon fires with, or nullptr when the type is unknown.
  const ItemType* Type() const;
  // Shots that left so far (for tests and the interface).
  int shotsFired() const { return shotsFired_; }
  bool reloading() const { return control_.reloading(); }
  // The last result of pulling the trigger.
  WeaponFireControl::Result lastResult() const { return lastResult_; }

 protected:
  // Carries out one shot that the fire control allowed.
  virtual void Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) = 0;
  // Deals `amount` to the Health above the hit collider and pushes its body; true when a Health
  // took it.
  bool DamageAt(Collider& collider, float amount, const Vec3& point, const Vec3& force, GameObject& wielder);
  void PlayOnWielder(GameObject& wielder, const AudioClipPtr& clip, float volume = 1.0f);
  Vec3 MuzzlePoint() const;

 private:
  Inventory* FindInventory(GameObject& wielder) const;
  WeaponFireControl control_;
  WeaponFireControl::Result lastResult_ = WeaponFireControl::Result::Fired;
  float flashLeft_ = 0;
  double nextReadyAt_ = 0;
  int shotsFired_ = 0;
  bool reported_ = false;  // a weapon that cannot fire says why once
};

// Bare hands: a short sphere overlap in front of the wielder.
class MeleeWeapon : public WeaponBase {
 protected:
  void Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) override;
};

// A gun whose bullets arrive at once: one ray per pellet through the physics world, with a
// tracer, a bullet hole on what is not a character, and a push on rigid bodies.
class HitscanWeapon : public WeaponBase {
 public:
  bool tracers = true;
  Color tracerColor{1.0f, 0.9f, 0.55f, 0.9f};
  float tracerWidth = 0.035f;
  float tracerTime = 0.08f;       // seconds it takes to fade
  bool bulletHoles = true;
  float bulletHoleSize = 0.12f;   // world units across
  float bulletHoleLifetime = 20;  // seconds of game time

  // Where the pellets of the last shot ended (hit points, or the end of the range).
  const std::vector<Vec3>& lastImpacts() const { return lastImpacts_; }

 protected:
  void Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) override;

 private:
  std::vector<Vec3> lastImpacts_;
};

// Launches a rocket (a projectile template with a Rocket component) that explodes on what it
// meets, or at the end of its range.
class ProjectileWeapon : public WeaponBase {
 public:
  TemplateRef projectile;  // "effects/rocket" when not given

 protected:
  void Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) override;
};

// Flies straight in kinematic flight (checked by a ray each physics step, so it never passes
// through thin walls) and explodes on the first collider that is not its shooter's.
class Rocket : public Component {
 public:
  // Fields; the launcher fills them from the item type.
  float speed = 45;
  float damage = 45;              // at the centre; falls off linearly to nothing at the radius
  float explosionRadius = 6;
  float explosionForce = 1500;    // impulse at the centre, newton-seconds
  float upwardsModifier = 1;      // lifts bodies a little, so cars hop rather than slide
  float range = 150;
  TemplateRef explosionEffect;    // "effects/explosion" when not given
  Ref<GameObject> shooter;

  void FixedUpdate() override;
  // Blows up now at `point`: damage and push everything within the radius, show the effect.
  void Explode(const Vec3& point);
  bool exploded() const { return exploded_; }

 private:
  float travelled_ = 0;
  bool exploded_ = false;
};

// Damages every Health and pushes every rigid body within `radius` of `center`: damage falls
// off linearly with the distance to the nearest point of each collider. Returns the Healths hit.
std::vector<Health*> Explosion(const Vec3& center, float radius, float damage, float force, float upwardsModifier,
                               GameObject* attacker);

}  // namespace character
