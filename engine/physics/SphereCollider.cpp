/*
 * Builds the Bullet sphere for a collider from its local radius and the object's scale.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletConvert.h"

namespace eng {

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
  float s = std::max({scale.x, scale.y, scale.z});
  // Radius -0.5 at scale (1, 3, 2) gives 1.5; the floor keeps a zero radius from making an empty
  // shape.
  return std::make_unique<btSphereShape>(std::max(1e-3f, std::fabs(radius) * s));
}

ENG_REGISTER_COMPONENT(SphereCollider, "SphereCollider") {
  c.Base<Collider>();
  c.Field("radius", &SphereCollider::radius);
}

}  // namespace eng
