#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A sphere collider.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // local radius; scaled by the largest axis of the object's scale
  void SetRadius(float r) {
    radius = r;
    MarkShapeChanged();
  }
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  std::array<float, 4> ShapeParams() const override { return {radius, 0, 0, 0}; }
};

}  // namespace eng
