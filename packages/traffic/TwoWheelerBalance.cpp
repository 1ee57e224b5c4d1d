/*
 * Pushes a leaning two-wheeler back upright in each physics step with a spring and damper about
 * its long axis, unless its body is missing, kinematic or already fallen.
 */
#include "packages/traffic/TwoWheelerBalance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"

namespace traffic {
using eng::Vec3;

ENG_REGISTER_COMPONENT(TwoWheelerBalance, "TwoWheelerBalance") {
  c.Field("stiffness", &TwoWheelerBalance::stiffness, eng::Within(0, 10000));
  c.Field("damping", &TwoWheelerBalance::damping, eng::Within(0, 10000));
  c.Field("fallenLean", &TwoWheelerBalance::fallenLean, eng::Within(0, 180));
}

void TwoWheelerBalance::FixedUpdate() {
  eng::Rigidbody* body = gameObject().GetComponent<eng::Rigidbody>();
  if (!body || body->isKinematic) return;
  const eng::Transform& t = transform();
  Vec3 along = t.forward(), up = t.up();
  // The lean: the turn about its own length from the world's up to its own.
  float lean = std::asin(std::clamp(eng::Dot(eng::Cross(Vec3::Up(), up), along), -1.0f, 1.0f));
  // Tilt in any direction counts here, nose up or down included.
  if (eng::Dot(up, Vec3::Up()) < std::cos(fallenLean * eng::kDeg2Rad)) return;
  float roll = eng::Dot(body->angularVelocity(), along);
  // With the defaults a lean of 0.1 rad without roll gives -6 rad/s²; acceleration mode makes the
  // result independent of mass.
  body->AddTorque(along * (-(stiffness * lean) - damping * roll), eng::ForceMode::Acceleration);
}

}  // namespace traffic
