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

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "packages/character/Weapon.h"
#include "packages/character/WeaponFireControl.h"

namespace eng {
class Collider;
}  // namespace eng

namespace character {
using namespace eng;

class Inventory;
struct ItemType;

// Common to every weapon: the item type, the fire control, shot sound and muzzle flash.
class WeaponBase : public Weapon {
 public:
  // Fields (scene data).
  std::string itemType;           // item type fired with; the ItemObject's when empty
  AudioClipPtr shotSound;         // played on the wielder's AudioSource for every shot
  AudioClipPtr hitSound;          // played when a shot lands on something with a Health
  Ref<GameObject> muzzleFlash;    // shown briefly at each shot (a light and a small mesh)
  float muzzleFlashTime = 0.05f;  // seconds of game time it stays visible
  Vec3 muzzleOffset{0, 0, 0.6f};  // where tracers start, in the weapon object's space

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

}  // namespace character
