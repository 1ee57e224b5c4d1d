#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A capsule collider (characters): two half spheres joined by a cylinder.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // axis: 0 x, 1 y, 2 z
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  std::array<float, 4> ShapeParams() const override { return {radius, height, static_cast<float>(direction), 0}; }
};

}  // namespace eng
