#include "packages/character/MeleeWeapon.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/character/Health.h"
#include "packages/character/ItemType.h"

namespace character {
using namespace eng;

ENG_REGISTER_COMPONENT(MeleeWeapon, "MeleeWeapon") { c.Base<WeaponBase>(); }

void MeleeWeapon::Shoot(const ItemType& type, const Vec3& origin, const Vec3& direction, GameObject& wielder) {
  // A sphere reaching from just in front of the wielder to the end of the arm's reach.
  float reach = type.range > 0 ? type.range : 1.5f;
  Vec3 center = origin + direction * (reach * 0.55f);
  std::vector<Health*> hit;
  for (Collider* c :
       Physics::OverlapSphere(center, reach * 0.5f, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
    if (c->IsPartOf(&wielder)) continue;
    Health* h = c->gameObject().GetComponentInParent<Health>();
    if (h && std::find(hit.begin(), hit.end(), h) != hit.end()) continue;  // one punch per body
    Vec3 point = c->ClosestPointOnBounds(center);
    if (DamageAt(*c, type.damage, point, direction * type.impactForce * 0.01f, wielder) && h) hit.push_back(h);
  }
}

}  // namespace character
