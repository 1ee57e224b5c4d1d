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

class Inventory;
struct ItemType;

// Common to every weapon: the item type, the fire control, shot sound and muzzle flash.
class WeaponBase : public Weapon {
 public:
  // Fields (scene data).
  std::string itemType;           // item type fired with; the ItemObject's when empty
  eng::AudioClipPtr shotSound;         // played on the wielder's AudioSource for every shot
  eng::AudioClipPtr hitSound;          // played when a shot lands on something with a Health
  eng::Ref<eng::GameObject> muzzleFlash;    // shown briefly at each shot (a light and a small mesh)
  float muzzleFlashTime = 0.05f;  // seconds of game time it stays visible
  eng::Vec3 muzzleOffset{0, 0, 0.6f};  // where tracers start, in the weapon object's space

  void Awake() override;
  void Update() override;

  bool Fire(const eng::Vec3& origin, const eng::Vec3& direction, eng::GameObject& wielder) override;
  bool Reload(eng::GameObject& wielder) override;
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
  virtual void Shoot(const ItemType& type, const eng::Vec3& origin, const eng::Vec3& direction, eng::GameObject& wielder) = 0;
  // Deals `amount` to the Health above the hit collider and pushes its body; true when a Health
  // took it.
  bool DamageAt(eng::Collider& collider, float amount, const eng::Vec3& point, const eng::Vec3& force, eng::GameObject& wielder);
  void PlayOnWielder(eng::GameObject& wielder, const eng::AudioClipPtr& clip, float volume = 1.0f);
  eng::Vec3 MuzzlePoint() const;

 private:
  Inventory* FindInventory(eng::GameObject& wielder) const;
  WeaponFireControl control_;
  WeaponFireControl::Result lastResult_ = WeaponFireControl::Result::Fired;
  float flashLeft_ = 0;
  double nextReadyAt_ = 0;
  int shotsFired_ = 0;
  bool reported_ = false;  // a weapon that cannot fire says why once
};

}  // namespace character
