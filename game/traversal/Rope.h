#pragma once
// The grapples' rope: the line renderer on a hook object, drawn between two world points.
// Kept in its own file because the drawing and physics headers cannot share a source file
// (each declares its own eng::Bounds).
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
}

namespace game::rope {

// Two points, `from` and `to`, in world coordinates.
void Draw(const eng::GameObject& holder, const eng::Vec3& from, const eng::Vec3& to);
// No points: no rope is drawn.
void Clear(const eng::GameObject& holder);
// The points as they stand (tests, debugging).
std::vector<eng::Vec3> Points(const eng::GameObject& holder);

}  // namespace game::rope
