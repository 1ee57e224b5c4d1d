/*
 * Turns the box's size and the object's scale into a Bullet box, and registers the component's
 * fields.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletConvert.h"

namespace eng {

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
  // Bullet takes half extents, and a mirrored scale must not make them negative: size 2 at scale
  // -3 gives 3. A flat side is raised to 0.001 below.
  Vec3 half = Abs(Scale(size, scale)) * 0.5f;
  return std::make_unique<btBoxShape>(ToBt(Max(half, Vec3(1e-3f, 1e-3f, 1e-3f))));
}

ENG_REGISTER_COMPONENT(BoxCollider, "BoxCollider") {
  c.Base<Collider>();
  c.Field("size", &BoxCollider::size);
}

}  // namespace eng
