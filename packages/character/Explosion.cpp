/*
 * Applies a blast in one pass over the overlapping colliders, handling each rigid body and each
 * Health once however many colliders they own. Bodies are pushed by the physics engine, while
 * Healths get damage and a force vector through Health::Damage.
 */
#include "packages/character/Explosion.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "packages/character/Health.h"

namespace character {
using namespace eng;

std::vector<Health*> Explosion(const Vec3& center, float radius, float damage, float force, float upwardsModifier,
                               GameObject* attacker, const std::vector<const GameObject*>& spared) {
  std::vector<Health*> healths;
  std::vector<Rigidbody*> bodies;
  if (radius <= 0) return healths;
  for (Collider* c : Physics::OverlapSphere(center, radius, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
    if (std::any_of(spared.begin(), spared.end(), [c](const GameObject* s) { return c->IsPartOf(s); })) continue;
    Vec3 nearest = c->ClosestPointOnBounds(center);
    // With radius 10 and the nearest point 4 away, falloff is 0.6, so 50 damage becomes 30.
    float falloff = Clamp01(1.0f - Distance(center, nearest) / radius);
    if (Rigidbody* body = c->attachedRigidbody())
      if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) {
        bodies.push_back(body);
        if (!body->isKinematic) body->AddExplosionForce(force, center, radius, upwardsModifier, ForceMode::Impulse);
      }
    Health* h = c->gameObject().GetComponentInParent<Health>();
    // The first collider met for a Health sets its damage; later ones add nothing.
    if (!h || std::find(healths.begin(), healths.end(), h) != healths.end()) continue;
    healths.push_back(h);
    Vec3 away = nearest - center;
    // A centre touching or inside the bounds leaves no direction to normalise, so the push goes
    // straight up.
    away = away.Length() > 1e-4f ? away.Normalized() : Vec3::Up();
    // Characters are pushed through the hit's force (their locomotion reads it).
    h->Damage(damage * falloff, nearest, (away + Vec3::Up() * upwardsModifier * 0.5f) * (force * falloff * 0.01f),
              attacker, c);
  }
  return healths;
}

}  // namespace character
