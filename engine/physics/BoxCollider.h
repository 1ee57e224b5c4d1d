#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A box collider: `size` along the object's local axes, scaled by the object.
class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::One();  // local size before the object's scale
  void SetSize(const Vec3& s) {
    size = s;
    MarkShapeChanged();
  }
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  std::array<float, 4> ShapeParams() const override { return {size.x, size.y, size.z, 0}; }
};

}  // namespace eng
