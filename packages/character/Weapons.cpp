/*
 * Turns an allowed trigger pull into hits: a melee sphere, instant rays, or a rocket that flies on
 * its own. WeaponBase::Fire does the checks and calls the subclass's Shoot with a unit direction.
 * Melee and hit-scan shots end in DamageAt during the same call, while ProjectileWeapon only fills
 * in a Rocket, whose FixedUpdate moves it until Explode hands over to Explosion. Because the
 * rocket carries its own copy of the figures and a reference to the shooter, it needs nothing more
 * from the launcher once it has left.
 */
#include "packages/character/Weapons.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/Effects.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/ItemObject.h"
#include "packages/character/ItemType.h"
#include "packages/character/TimedEffect.h"

namespace character {
using namespace eng;

// The concrete weapons below build on this registration through c.Base, so a field added here is
// meant for them as well. The shot count is read-only because Fire alone advances it.
ENG_REGISTER_COMPONENT(WeaponBase, "Weapon") {
  c.Field("itemType", &WeaponBase::itemType);
  c.Field("shotSound", &WeaponBase::shotSound);
  c.Field("hitSound", &WeaponBase::hitSound);
  c.Field("muzzleFlash", &WeaponBase::muzzleFlash);
  c.Field("muzzleFlashTime", &WeaponBase::muzzleFlashTime);
  c.Field("muzzleOffset", &WeaponBase::muzzleOffset);
  c.ReadOnly("shotsFired", [](const WeaponBase& w) { return Json(w.shotsFired()); });
}

ENG_REGISTER_COMPONENT(MeleeWeapon, "MeleeWeapon") { c.Base<WeaponBase>(); }

ENG_REGISTER_COMPONENT(HitscanWeapon, "HitscanWeapon") {
  c.Base<WeaponBase>();
  c.Field("tracers", &HitscanWeapon::tracers);
  c.Field("tracerColor", &HitscanWeapon::tracerColor);
  c.Field("tracerWidth", &HitscanWeapon::tracerWidth);
  c.Field("tracerTime", &HitscanWeapon::tracerTime);
  c.Field("bulletHoles", &HitscanWeapon::bulletHoles);
  c.Field("bulletHoleSize", &HitscanWeapon::bulletHoleSize);
  c.Field("bulletHoleLifetime", &HitscanWeapon::bulletHoleLifetime);
}

ENG_REGISTER_COMPONENT(ProjectileWeapon, "ProjectileWeapon") {
  c.Base<WeaponBase>();
  c.Field("projectile", &ProjectileWeapon::projectile);
}

ENG_REGISTER_COMPONENT(Rocket, "Rocket") {
  c.Field("speed", &Rocket::speed);
  c.Field("damage", &Rocket::damage);
  c.Field("explosionRadius", &Rocket::explosionRadius);
  c.Field("explosionForce", &Rocket::explosionForce);
  c.Field("upwardsModifier", &Rocket::upwardsModifier);
  c.Field("range", &Rocket::range);
  c.Field("explosionEffect", &Rocket::explosionEffect);
  c.Field("shooter", &Rocket::shooter);
}

// ---------------------------------------------------------------------------------------------

void WeaponBase::Awake() {
  // Runs before the first lookup by name; with neither a field nor an ItemObject the name stays
  // empty.
  if (itemType.empty())
    if (auto* io = gameObject().GetComponent<ItemObject>()) itemType = io->itemType;
  if (!shotSound) shotSound = AudioClip::Load("synth:gunshot");
  if (!hitSound) hitSound = AudioClip::Load("synth:hurt");
  if (GameObject* flash = muzzleFlash.Get()) flash->SetActive(false);
}

// Looks for the Inventory among the parents only. A weapon whose Inventory is found just through
// the wielder finishes its reload at the next trigger pull instead, since TryFire updates the
// control too.
void WeaponBase::Update() {
  // A reload under way completes on time even while the trigger is not pulled.
  if (control_.reloading())
    if (const ItemType* type = Type())
      if (Inventory* inv = gameObject().GetComponentInParent<Inventory>()) control_.Update(*type, *inv, Time::time());
  if (flashLeft_ <= 0) return;
  flashLeft_ -= Time::deltaTime();
  if (flashLeft_ <= 0)
    if (GameObject* flash = muzzleFlash.Get()) flash->SetActive(false);
}

// Looked up by name on each call, so a changed itemType takes effect at once. Callers have to
// handle nullptr.
const ItemType* WeaponBase::Type() const { return ItemTypes::Content().Find(itemType); }

float WeaponBase::Range() const {
  const ItemType* t = Type();
  return t ? t->range : 0.0f;
}

float WeaponBase::CooldownLeft() const {
  return static_cast<float>(std::max(0.0, nextReadyAt_ - Time::time()));
}

// The weapon normally hangs under the character, so its parents are tried first; the wielder's
// children cover an Inventory that sits elsewhere on the character.
Inventory* WeaponBase::FindInventory(GameObject& wielder) const {
  if (Inventory* inv = gameObject().GetComponentInParent<Inventory>()) return inv;
  return wielder.GetComponentInChildren<Inventory>();
}

bool WeaponBase::Fire(const Vec3& origin, const Vec3& direction, GameObject& wielder) {
  const ItemType* type = Type();
  if (!type) {
    if (!reported_)
      Log::Error("Weapon on object '" + gameObject().Path() + "': unknown item type '" + itemType +
                 "' (items/items.json); it does not fire");
    reported_ = true;
    return false;
  }
  Inventory* inv = FindInventory(wielder);
  if (!inv) {
    if (!reported_)
      Log::Error("Weapon on object '" + gameObject().Path() + "': the wielder '" + wielder.name +
                 "' has no Inventory; it does not fire");
    reported_ = true;
    return false;
  }
  if (inv->equipped() != type->name) return false;  // not the weapon in hand
  // Stored even when no shot leaves, so lastResult() can tell an empty magazine from a reload or a
  // shot too soon. The early returns above leave the previous result in place.
  lastResult_ = control_.TryFire(*type, *inv, Time::time());
  if (lastResult_ != WeaponFireControl::Result::Fired) return false;
  ++shotsFired_;
  nextReadyAt_ = Time::time() + 1.0 / static_cast<double>(type->fireRate > 0 ? type->fireRate : 1.0f);
  // A direction too short to normalize would give no usable aim, so the wielder's facing replaces
  // it. Shoot can therefore rely on unit length.
  Vec3 dir = direction.Length() > 1e-6f ? direction.Normalized() : wielder.transform().forward();
  Shoot(*type, origin, dir, wielder);
  if (type->action != WeaponAction::Melee) PlayOnWielder(wielder, shotSound, 0.8f);
  if (GameObject* flash = muzzleFlash.Get()) {
    flash->SetActive(true);
    flash->transform().SetLocalEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
    // Restarts the time rather than adding to it, so rapid fire keeps the flash lit until
    // muzzleFlashTime after the last shot.
    flashLeft_ = muzzleFlashTime;
  }
  return true;
}

bool WeaponBase::Reload(GameObject& wielder) {
  const ItemType* type = Type();
  Inventory* inv = FindInventory(wielder);
  // The same in-hand rule as in Fire, but without a log entry: a failed reload simply returns
  // false.
  if (!type || !inv || inv->equipped() != type->name) return false;
  return control_.StartReload(*type, *inv, Time::time());
}

bool WeaponBase::DamageAt(Collider& collider, float amount, const Vec3& point, const Vec3& force, GameObject& wielder) {
  if (Rigidbody* body = collider.attachedRigidbody())
    if (!body->isKinematic) body->AddForceAtPosition(force, point, ForceMode::Impulse);
  Health* health = collider.gameObject().GetComponentInParent<Health>();
  // Callers use this result to tell bodies from scenery; a hit-scan shot leaves a bullet hole only
  // when it is false. A dead body still counts as a body.
  if (!health) return false;
  bool wasAlive = health->IsAlive();
  health->Damage(amount, point, force, &wielder, &collider);
  if (wasAlive) PlayOnWielder(wielder, hitSound, 0.5f);
  return true;
}

void WeaponBase::PlayOnWielder(GameObject& wielder, const AudioClipPtr& clip, float volume) {
  if (!clip) return;
  AudioSource* src = gameObject().GetComponent<AudioSource>();
  if (!src) src = wielder.GetComponent<AudioSource>();
  if (!src) src = wielder.GetComponentInChildren<AudioSource>();
  if (src) src->PlayOneShot(clip, volume);
}

Vec3 WeaponBase::MuzzlePoint() const { return gameObject().transform().TransformPoint(muzzleOffset); }

// ---------------------------------------------------------------------------------------------

void MeleeWeapon::Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) {
  // A sphere reaching from just in front of the wielder to the end of the arm's reach.
  float reach = type.range > 0 ? type.range : 1.5f;
  // With a reach of 1.5 the centre lies 0.825 ahead and the radius is 0.75, so the sphere spans
  // from 0.075 to 1.575 in front of the origin and barely clears the wielder.
  Vec3 center = origin + direction * (reach * 0.55f);
  std::vector<Health*> hit;
  for (Collider* c : Physics::OverlapSphere(center, reach * 0.5f, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
    if (c->IsPartOf(&wielder)) continue;
    Health* h = c->gameObject().GetComponentInParent<Health>();
    // A character may have several colliders under one Health, and without this list it would be
    // hurt once for each. Colliders with no Health are not tracked.
    if (h && std::find(hit.begin(), hit.end(), h) != hit.end()) continue;  // one punch per body
    Vec3 point = c->ClosestPointOnBounds(center);
    if (DamageAt(*c, type.damage, point, direction * type.impactForce * 0.01f, wielder) && h) hit.push_back(h);
  }
}

// ---------------------------------------------------------------------------------------------

void HitscanWeapon::Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) {
  lastImpacts_.clear();
  Scene* scene = gameObject().scene();
  Vec3 muzzle = MuzzlePoint();
  for (const Vec3& dir : ShotDirections(direction, type.spread, type.pellets)) {
    RaycastHit hit;
    Vec3 end = origin + dir * type.range;
    // The ray starts at the aim origin, not at the muzzle, so shots land where the wielder aims;
    // the muzzle serves only as the start of the tracer.
    if (eng::Physics::RaycastPast(&wielder, origin, dir, hit, type.range)) {
      end = hit.point;
      // Each pellet deals the full damage figure: 8 pellets of 10 that all strike one body add up
      // to 80.
      bool onBody = DamageAt(*hit.collider, type.damage, hit.point, dir * (type.impactForce * 0.01f), wielder);
      if (bulletHoles && !onBody && scene) {
        // Holes in something that moves (a car) go with it.
        Transform* carrier = hit.collider->attachedRigidbody() ? &hit.collider->gameObject().transform() : nullptr;
        SpawnBulletHole(*scene, hit.point, hit.normal, bulletHoleSize, bulletHoleLifetime, carrier);
      }
    }
    lastImpacts_.push_back(end);
    if (tracers && scene) SpawnTracer(*scene, muzzle, end, tracerColor, tracerWidth, tracerTime);
  }
}

// ---------------------------------------------------------------------------------------------

void ProjectileWeapon::Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) {
  TemplateRef t = projectile ? projectile : TemplateRef::Named("effects/rocket");
  // The rocket leaves from the launcher's mouth, aimed at where the wielder's aim ray points.
  Vec3 from = MuzzlePoint();
  RaycastHit aimHit;
  // The aim ray and the rocket start from different points, so the aimed spot is found first and
  // the rocket is then turned towards it. When nothing is hit, the spot at full range stands in.
  Vec3 target = eng::Physics::RaycastPast(&wielder, origin, direction, aimHit, type.range) ? aimHit.point
                                                                                 : origin + direction * type.range;
  Vec3 dir = target - from;
  // Up close the aimed spot can lie beside or behind the muzzle, which would send the rocket
  // sideways or back at the wielder. The plain aim direction is used then, for example when the
  // spot is 0.3 from the muzzle.
  if (dir.Length() < 0.5f || Dot(dir, direction) <= 0) dir = direction;
  dir = dir.Normalized();
  GameObject* g = Instantiate(t, from, Quat::LookRotation(dir));
  if (!g) return;
  Rocket* r = g->GetComponent<Rocket>();
  if (!r) {
    Log::Error("Weapon on object '" + gameObject().Path() + "': projectile template '" + t.name + "' has no Rocket");
    Destroy(g);
    return;
  }
  // A speed or explosion radius of 0 in the item type keeps the template's own value, while
  // damage, force and range are copied as they are, even when 0.
  r->speed = type.projectileSpeed > 0 ? type.projectileSpeed : r->speed;
  r->damage = type.damage;
  r->explosionRadius = type.explosionRadius > 0 ? type.explosionRadius : r->explosionRadius;
  r->explosionForce = type.impactForce;
  r->range = type.range;
  r->shooter = &wielder;
}

// ---------------------------------------------------------------------------------------------

void Rocket::FixedUpdate() {
  if (exploded_) return;
  Transform& t = gameObject().transform();
  Vec3 dir = t.forward();
  // The ray is exactly as long as the coming move. At speed 45 with a physics step of 0.02 s that
  // is 0.9 units, so nothing between the old and new position is skipped.
  float step = speed * Time::fixedDeltaTime();
  RaycastHit hit;
  if (eng::Physics::RaycastPast(shooter.Get(), t.position(), dir, hit, step)) {
    // Its own collider (if it has one) is part of the rocket and skipped like the shooter.
    if (!hit.collider->IsPartOf(&gameObject())) {
      // Backs off a little from the surface, so the blast is centred on the near side of what was
      // hit and not inside it.
      Explode(hit.point - dir * 0.05f);
      return;
    }
  }
  t.SetPosition(t.position() + dir * step);
  travelled_ += step;
  // Checked after the move, so the rocket may overshoot by up to one step: steps of 0.9 pass a
  // range of 150 at 150.3.
  if (travelled_ >= range) Explode(t.position());
}

void Rocket::Explode(const Vec3& point) {
  if (exploded_) return;
  // Set before any damage is dealt, so a call that comes back here during the blast returns at
  // once and the rocket cannot go off twice.
  exploded_ = true;
  Explosion(point, explosionRadius, damage, explosionForce, upwardsModifier, shooter.Get());
  TemplateRef effect = explosionEffect ? explosionEffect : TemplateRef::Named("effects/explosion");
  if (GameObject* fx = Instantiate(effect, point, Quat::Identity())) {
    // Ties the visible size to the real radius: a radius of 6 gives an end scale of 4.8.
    if (auto* fxEffect = fx->GetComponent<TimedEffect>()) fxEffect->endScale = explosionRadius * 0.8f;
  }
  gameObject().SetActive(false);
  Destroy(&gameObject());
}

std::vector<Health*> Explosion(const Vec3& center, float radius, float damage, float force, float upwardsModifier,
                               GameObject* attacker) {
  std::vector<Health*> healths;
  std::vector<Rigidbody*> bodies;
  // Also keeps the falloff below from dividing by zero.
  if (radius <= 0) return healths;
  for (Collider* c : Physics::OverlapSphere(center, radius, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
    Vec3 nearest = c->ClosestPointOnBounds(center);
    // With a radius of 6 and a nearest point 1.5 away the falloff is 0.75, so 45 damage becomes
    // 33.75.
    float falloff = Clamp01(1.0f - Distance(center, nearest) / radius);
    if (Rigidbody* body = c->attachedRigidbody())
      if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) {
        // A body made of several colliders gets one push, not one for each. Kinematic bodies are
        // listed too but never pushed.
        bodies.push_back(body);
        if (!body->isKinematic) body->AddExplosionForce(force, center, radius, upwardsModifier, ForceMode::Impulse);
      }
    Health* h = c->gameObject().GetComponentInParent<Health>();
    // The first collider found for a Health sets its damage, and its other colliders are passed
    // over. The attacker is not left out, so a shooter standing too close is in the blast as well.
    if (!h || std::find(healths.begin(), healths.end(), h) != healths.end()) continue;
    healths.push_back(h);
    Vec3 away = nearest - center;
    // When the centre lies on or within the collider's bounds there is no direction to take, so
    // the push goes straight up.
    away = away.Length() > 1e-4f ? away.Normalized() : Vec3::Up();
    // Characters are pushed through the hit's force (their locomotion reads it).
    h->Damage(damage * falloff, nearest, (away + Vec3::Up() * upwardsModifier * 0.5f) * (force * falloff * 0.01f),
              attacker, c);
  }
  return healths;
}

}  // namespace character
