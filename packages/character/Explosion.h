#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace character {

class Health;

// Damages every Health and pushes every rigid body within `radius` of `center`: damage falls
// off linearly with the distance to the nearest point of each collider. The `spared` objects and
// everything below them are left alone (what blew up and its loose parts). Returns the Healths hit.
std::vector<Health*> Explosion(const eng::Vec3& center, float radius, float damage, float force, float upwardsModifier,
                               eng::GameObject* attacker, const std::vector<const eng::GameObject*>& spared = {});

}  // namespace character
