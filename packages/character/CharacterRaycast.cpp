/*
 * Repeats a physics ray cast, starting again behind each hit that belongs to the character's own
 * transform tree, until something else is hit or the range is spent.
 */
#include "packages/character/CharacterRaycast.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace character {
using namespace eng;

namespace {

bool IsSelf(const GameObject& self, const Collider* c) {
  for (const Transform* t = c ? &c->gameObject().transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &self) return true;
  return false;
}

}  // namespace

bool RaycastPastSelf(const GameObject& self, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                     float maxDistance, uint32_t layerMask) {
  Vec3 o = origin;
  float travelled = 0;
  // Six casts bound the loop. `hit` is written only on success, so after false it keeps what the
  // caller put there.
  for (int i = 0; i < 6; ++i) {
    RaycastHit h;
    if (!Physics::Raycast(o, direction, h, maxDistance - travelled, layerMask, QueryTriggerInteraction::Ignore))
      return false;
    if (!IsSelf(self, h.collider)) {
      hit = h;
      // The last cast measured from its own start: own collider at 0.3, wall 2 beyond the restart,
      // so 0.31 + 2 = 2.31 from `origin`.
      hit.distance += travelled;
      return true;
    }
    float step = h.distance + 0.01f;  // start again just past the own collider's surface
    travelled += step;
    o = o + direction * step;
    if (travelled >= maxDistance) return false;
  }
  return false;
}

}  // namespace character
