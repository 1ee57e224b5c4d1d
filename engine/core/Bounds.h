#pragma once
// An axis-aligned box in world (or mesh) space, shared by drawing, visibility and physics.
#include "engine/core/Math.h"

namespace eng {

struct Bounds {
  Vec3 min{0, 0, 0}, max{0, 0, 0};

  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {lo, hi}; }
  static Bounds FromCenterSize(const Vec3& center, const Vec3& size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }

  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  void Encapsulate(const Bounds& b) {
    min = Min(min, b.min);
    max = Max(max, b.max);
  }
  // The box around this one transformed by `m`.
  Bounds Transformed(const Mat4& m) const;
};

}  // namespace eng
