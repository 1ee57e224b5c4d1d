/*
 * Holds what weapons share: finding the item type and inventory, gating shots, reloading, sounds,
 * muzzle flash and dealing damage. Fire checks type, inventory and equipped item, asks control_
 * whether a shot may leave, and only then calls Shoot with a normalised direction. Update finishes
 * reloads and switches the flash off. DamageAt applies a hit's push and damage.
 */
#include "packages/character/WeaponBase.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemObject.h"
#include "packages/character/ItemType.h"
#include "packages/character/ItemTypes.h"

namespace character {
using namespace eng;

// Data refers to this component as "Weapon", not by its class name.
ENG_REGISTER_COMPONENT(WeaponBase, "Weapon") {
  c.Field("itemType", &WeaponBase::itemType);
  c.Field("shotSound", &WeaponBase::shotSound);
  c.Field("hitSound", &WeaponBase::hitSound);
  c.Field("muzzleFlash", &WeaponBase::muzzleFlash);
  c.Field("muzzleFlashTime", &WeaponBase::muzzleFlashTime);
  c.Field("muzzleOffset", &WeaponBase::muzzleOffset);
  c.ReadOnly("shotsFired", [](const WeaponBase& w) { return Json(w.shotsFired()); });
}

void WeaponBase::Awake() {
  // An item type set in the data wins; the ItemObject on the same object only fills an empty one.
  if (itemType.empty())
    if (auto* io = gameObject().GetComponent<ItemObject>()) itemType = io->itemType;
  if (!shotSound) shotSound = AudioClip::Load("synth:gunshot");
  if (!hitSound) hitSound = AudioClip::Load("synth:hurt");
  if (GameObject* flash = muzzleFlash.Get()) flash->SetActive(false);
}

void WeaponBase::Update() {
  // A reload under way completes on time even while the trigger is not pulled.
  if (control_.reloading())
    if (const ItemType* type = Type())
      if (Inventory* inv = gameObject().GetComponentInParent<Inventory>()) control_.Update(*type, *inv, Time::time());
  // Leaving here while no flash is running means the switch-off below happens once, when the timer
  // crosses zero.
  if (flashLeft_ <= 0) return;
  flashLeft_ -= Time::deltaTime();
  if (flashLeft_ <= 0)
    if (GameObject* flash = muzzleFlash.Get()) flash->SetActive(false);
}

const ItemType* WeaponBase::Type() const { return ItemTypes::Content().Find(itemType); }

float WeaponBase::Range() const {
  const ItemType* t = Type();
  return t ? t->range : 0.0f;
}

// Only reports the wait; whether a shot leaves is decided by control_ in Fire.
float WeaponBase::CooldownLeft() const { return static_cast<float>(std::max(0.0, nextReadyAt_ - Time::time())); }

Inventory* WeaponBase::FindInventory(GameObject& wielder) const {
  // An inventory above the weapon in the hierarchy is preferred; the wielder's own children are
  // the fallback.
  if (Inventory* inv = gameObject().GetComponentInParent<Inventory>()) return inv;
  return wielder.GetComponentInChildren<Inventory>();
}

bool WeaponBase::Fire(const Vec3& origin, const Vec3& direction, GameObject& wielder) {
  const ItemType* type = Type();
  if (!type) {
    // Both error branches share this flag, so a weapon that cannot fire logs one error, not one
    // per trigger pull.
    if (!reported_)
      Log::Error(DataFilePrefix("itemType") + "Weapon on object '" + gameObject().Path() + "': unknown item type '" +
                 itemType + "' (items/items.json); it does not fire");
    reported_ = true;
    return false;
  }
  Inventory* inv = FindInventory(wielder);
  if (!inv) {
    if (!reported_)
      Log::Error(DataFilePrefix() + "Weapon on object '" + gameObject().Path() + "': the wielder '" + wielder.name +
                 "' has no Inventory; it does not fire");
    reported_ = true;
    return false;
  }
  // A normal refusal, so nothing is logged.
  if (inv->equipped() != type->name) return false;  // not the weapon in hand
  lastResult_ = control_.TryFire(*type, *inv, Time::time());
  if (lastResult_ != WeaponFireControl::Result::Fired) return false;
  ++shotsFired_;
  // A fire rate of 4 gives 0.25 s between shots; a rate of zero or less counts as 1 per second,
  // which avoids dividing by zero.
  nextReadyAt_ = Time::time() + 1.0 / static_cast<double>(type->fireRate > 0 ? type->fireRate : 1.0f);
  // A direction too short to normalise is replaced by the way the wielder faces.
  Vec3 dir = direction.Length() > 1e-6f ? direction.Normalized() : wielder.transform().forward();
  Shoot(*type, origin, dir, wielder);
  if (type->action != WeaponAction::Melee) PlayOnWielder(wielder, shotSound, 0.8f);
  if (GameObject* flash = muzzleFlash.Get()) {
    flash->SetActive(true);
    // A random roll makes successive flashes look different.
    flash->transform().SetLocalEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
    // Set, not added, so rapid shots restart the flash time.
    flashLeft_ = muzzleFlashTime;
  }
  return true;
}

bool WeaponBase::Reload(GameObject& wielder) {
  const ItemType* type = Type();
  Inventory* inv = FindInventory(wielder);
  // The same conditions as Fire, but a failure here is silent.
  if (!type || !inv || inv->equipped() != type->name) return false;
  return control_.StartReload(*type, *inv, Time::time());
}

bool WeaponBase::DamageAt(Collider& collider, float amount, const Vec3& point, const Vec3& force, GameObject& wielder) {
  // The push comes before the health check, so loose bodies without Health still move.
  if (Rigidbody* body = collider.attachedRigidbody())
    if (!body->isKinematic) body->AddForceAtPosition(force, point, ForceMode::Impulse);
  // Searching the parents lets a collider on a limb damage the character it belongs to.
  Health* health = collider.gameObject().GetComponentInParent<Health>();
  if (!health) return false;
  // Read before the damage, so the killing blow still plays the hit sound while hits on the dead
  // stay silent.
  bool wasAlive = health->IsAlive();
  health->Damage(amount, point, force, &wielder, &collider);
  if (wasAlive) PlayOnWielder(wielder, hitSound, 0.5f);
  return true;
}

void WeaponBase::PlayOnWielder(GameObject& wielder, const AudioClipPtr& clip, float volume) {
  if (!clip) return;
  // The first source found plays the clip: the weapon's own, then the wielder's, then one among
  // the wielder's children.
  AudioSource* src = gameObject().GetComponent<AudioSource>();
  if (!src) src = wielder.GetComponent<AudioSource>();
  if (!src) src = wielder.GetComponentInChildren<AudioSource>();
  if (src) src->PlayOneShot(clip, volume);
}

// The offset is local to the weapon, so the point follows its position, rotation and scale.
Vec3 WeaponBase::MuzzlePoint() const { return gameObject().transform().TransformPoint(muzzleOffset); }

}  // namespace character
