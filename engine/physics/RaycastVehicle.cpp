/*
 * Ties a btRaycastVehicle to the Bullet body behind a Rigidbody and tells later whether the two
 * still belong together.
 */
#include "engine/physics/RaycastVehicle.h"

#include "engine/physics/internal/BulletAccess.h"

namespace eng {

std::unique_ptr<btRaycastVehicle> MakeRaycastVehicle(Rigidbody& body, const btRaycastVehicle::btVehicleTuning& tuning,
                                                     btVehicleRaycaster& rays) {
  btRigidBody* chassis = BulletAccess::Body(body);
  if (!chassis) return nullptr;
  // Bullet applies no forces to a sleeping body, so the chassis must never deactivate.
  chassis->setActivationState(DISABLE_DEACTIVATION);
  return std::make_unique<btRaycastVehicle>(tuning, chassis, &rays);
}

bool DrivesBody(const btRaycastVehicle& vehicle, const Rigidbody& body) {
  return BulletAccess::Body(body) != nullptr && vehicle.getRigidBody() == BulletAccess::Body(body);
}

}  // namespace eng
