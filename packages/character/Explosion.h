#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace character {
using namespace eng;

class Health;

// Damages every Health and pushes every rigid body within `radius` of `center`: damage falls
// off linearly with the distance to the nearest point of each collider. Returns the Healths hit.
std::vector<Health*> Explosion(const Vec3& center, float radius, float damage, float force, float upwardsModifier,
                               GameObject* attacker);

}  // namespace character
