/*
 * Boxes a transformed box without visiting its eight corners: absolute matrix entries give the
 * farthest reach along each axis.
 */
#include "engine/core/Bounds.h"

#include <cmath>

namespace eng {

Bounds Bounds::Transformed(const Mat4& m) const {
  Vec3 c = m.MultiplyPoint(center());
  Vec3 e = extents();
  Vec3 out;
  for (int r = 0; r < 3; ++r)
    out[r] = std::fabs(m.at(r, 0)) * e.x + std::fabs(m.at(r, 1)) * e.y + std::fabs(m.at(r, 2)) * e.z;
  return {c - out, c + out};
}

}  // namespace eng
