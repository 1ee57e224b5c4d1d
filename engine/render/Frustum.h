#pragma once
// A view volume as six planes, for culling bounds against what a camera sees.
#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace eng {

enum class FrustumTest { Outside, Intersects, Inside };

struct Frustum {
  float planes[6][4];  // a x + b y + c z + d >= 0 inside
  Vec3 corners[8];     // of the volume, in world space: a box that no plane rejects is still
                       // outside when every corner lies beyond one of its faces
  static Frustum FromMatrix(const Mat4& viewProjection);
  FrustumTest Test(const Bounds& b) const;
};

}  // namespace eng
