#include "engine/render/Frustum.h"

#include <cmath>

namespace eng {

Frustum Frustum::FromMatrix(const Mat4& m) {
  Frustum f;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      float* p = f.planes[i * 2 + s];
      float sign = s == 0 ? 1.0f : -1.0f;
      for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(i, c);
      float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      for (int c = 0; c < 4; ++c) p[c] /= len;
    }
  return f;
}

FrustumTest Frustum::Test(const Bounds& b) const {
  Vec3 c = b.center(), e = b.extents();
  bool inside = true;
  for (const auto& p : planes) {
    float d = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
    float r = std::fabs(p[0]) * e.x + std::fabs(p[1]) * e.y + std::fabs(p[2]) * e.z;
    // Bounds near the end of the float range can give no number at all: outside, not seen.
    if (!(d + r >= 0)) return FrustumTest::Outside;
    if (d - r < 0) inside = false;
  }
  return inside ? FrustumTest::Inside : FrustumTest::Intersects;
}

}  // namespace eng
