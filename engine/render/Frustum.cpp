/*
 * Derives six planes and eight world-space corners from a view-projection matrix, then sorts boxes
 * into outside, intersecting or inside. The planes decide first; the corners are consulted only
 * for boxes that straddle one.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace eng {

Frustum Frustum::FromMatrix(const Mat4& m) {
  Frustum f;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      // Clip space keeps -w <= x <= w, so row 3 plus row i gives one side and row 3 minus row i
      // the other.
      float* p = f.planes[i * 2 + s];
      float sign = s == 0 ? 1.0f : -1.0f;
      for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(i, c);
      float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      // Unit normals make plane results true distances.
      for (int c = 0; c < 4; ++c) p[c] /= len;
    }
  Mat4 inv = m.Inverse();
  // The bits of k pick the signs: k = 5 gives (1, -1, 1).
  for (int k = 0; k < 8; ++k) {
    float ndc[4] = {k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f, 1.0f};
    float w[4] = {};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) w[r] += inv.at(r, c) * ndc[c];
    f.corners[k] = Vec3(w[0], w[1], w[2]) * (1.0f / w[3]);
  }
  return f;
}

FrustumTest Frustum::Test(const Bounds& b) const {
  Vec3 c = b.center(), e = b.extents();
  bool inside = true;
  for (const auto& p : planes) {
    float d = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
    // The box's reach along the normal: normal (0.6, 0.8, 0) and extents (1, 2, 3) give 2.2, so a
    // centre at d = -2 still intersects.
    float r = std::fabs(p[0]) * e.x + std::fabs(p[1]) * e.y + std::fabs(p[2]) * e.z;
    // Bounds near the end of the float range can give no number at all: outside, not seen.
    if (!(d + r >= 0)) return FrustumTest::Outside;
    if (d - r < 0) inside = false;
  }
  if (inside) return FrustumTest::Inside;
  // Large boxes near the volume's edges pass every plane; the corners settle those.
  for (int axis = 0; axis < 3; ++axis) {
    int below = 0, above = 0;
    for (const Vec3& k : corners) {
      float v = axis == 0 ? k.x : axis == 1 ? k.y : k.z;
      below += v < (axis == 0 ? b.min.x : axis == 1 ? b.min.y : b.min.z);
      above += v > (axis == 0 ? b.max.x : axis == 1 ? b.max.y : b.max.z);
    }
    if (below == 8 || above == 8) return FrustumTest::Outside;
  }
  return FrustumTest::Intersects;
}

}  // namespace eng
