#pragma once
// Ray casts for a character probing around its own body.
#include <cstdint>

#include "engine/physics/PhysicsTypes.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace character {
using namespace eng;

// Casts a ray that passes through the colliders of `self` (and its children), so a character
// can probe around its own body. Same arguments as Physics::Raycast; triggers are not hit.
bool RaycastPastSelf(const GameObject& self, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                     float maxDistance, uint32_t layerMask = kDefaultRaycastLayers);

}  // namespace character
