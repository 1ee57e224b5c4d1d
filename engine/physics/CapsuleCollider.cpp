/*
 * Builds a Bullet capsule along the chosen axis from the radius, the height and the object's
 * scale, and registers the fields.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletConvert.h"

namespace eng {

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
  // An axis outside 0..2 falls back to y, which also keeps the scale lookups below in range.
  int axis = direction < 0 || direction > 2 ? 1 : direction;
  float along = scale[axis];
  // The cross section has to stay round, so the larger of the two other scales widens it.
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  float r = std::max(1e-3f, std::fabs(radius) * across);
  // Bullet's height leaves the caps out: height 2 with radius 0.5 at scale 1 gives a cylinder of
  // 1. A height below the diameter gives 0, which is a sphere.
  float cylinder = std::max(0.0f, std::fabs(height) * along - 2 * r);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

ENG_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider") {
  c.Base<Collider>();
  c.Field("radius", &CapsuleCollider::radius);
  c.Field("height", &CapsuleCollider::height);
  c.Field("direction", &CapsuleCollider::direction);
}

}  // namespace eng
