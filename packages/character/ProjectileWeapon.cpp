/*
 * Turns one shot into a rocket: it finds the point under the aim ray, launches the template from
 * the muzzle towards it, and copies the item type's numbers onto the Rocket.
 */
#include "packages/character/ProjectileWeapon.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "packages/character/ItemType.h"
#include "packages/character/Rocket.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(ProjectileWeapon, "ProjectileWeapon") {
  c.Base<WeaponBase>();
  c.Field("projectile", &ProjectileWeapon::projectile);
}

void ProjectileWeapon::Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) {
  TemplateRef t = projectile ? projectile : TemplateRef::Named("effects/rocket");
  // The rocket leaves from the launcher's mouth, aimed at where the wielder's aim ray points.
  Vec3 from = MuzzlePoint();
  RaycastHit aimHit;
  // With nothing hit, the target is the point at full range along the aim.
  Vec3 target = eng::Physics::RaycastPast(&wielder, origin, direction, aimHit, type.range)
                    ? aimHit.point
                    : origin + direction * type.range;
  Vec3 dir = target - from;
  // A target nearer than 0.5 m to the muzzle, or behind it, would send the rocket sideways or
  // backwards, so it flies along the aim instead.
  if (dir.Length() < 0.5f || Dot(dir, direction) <= 0) dir = direction;
  dir = dir.Normalized();
  GameObject* g = Instantiate(t, from, Quat::LookRotation(dir));
  if (!g) return;
  Rocket* r = g->GetComponent<Rocket>();
  if (!r) {
    Log::Error(DataFilePrefix("projectile") + "Weapon on object '" + gameObject().Path() + "': projectile template '" +
               t.name + "' has no Rocket");
    Destroy(g);
    return;
  }
  // Speed and explosion radius of zero or less keep the template's own values; damage, force and
  // range are taken from the item type as they are.
  r->speed = type.projectileSpeed > 0 ? type.projectileSpeed : r->speed;
  r->damage = type.damage;
  r->explosionRadius = type.explosionRadius > 0 ? type.explosionRadius : r->explosionRadius;
  r->explosionForce = type.impactForce;
  r->range = type.range;
  r->shooter = &wielder;
}

}  // namespace character
