/*
 * Resolves a whole shot within one call: each pellet direction gets a ray from the aim origin, and
 * a hit leads to damage and perhaps a bullet hole. Every pellet also records where it ended, so
 * lastImpacts_ holds one point per direction of the latest shot.
 */
#include "packages/character/HitscanWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/Effects.h"
#include "packages/character/ItemType.h"

namespace character {
using namespace eng;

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

void HitscanWeapon::Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) {
  lastImpacts_.clear();
  Scene* scene = gameObject().scene();
  // Tracers start here while the rays start at origin, so the drawn line and the tested line can
  // differ near the gun.
  Vec3 muzzle = MuzzlePoint();
  for (const Vec3& dir : ShotDirections(direction, type.spread, type.pellets)) {
    RaycastHit hit;
    // Stays the end point when nothing is hit, so a miss still leaves an impact entry and a
    // tracer.
    Vec3 end = origin + dir * type.range;
    if (eng::Physics::RaycastPast(&wielder, origin, dir, hit, type.range)) {
      end = hit.point;
      // The push follows the pellet's own direction: an impactForce of 500 gives a vector 5 times
      // dir.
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

}  // namespace character
