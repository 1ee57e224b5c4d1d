#pragma once
// Bullet's raycast vehicle on an engine body, for a module whose line in the module map names
// Bullet: the vehicle drives the Rigidbody's own Bullet body, which stays awake from then on.
// The vehicle steps as a step action of the PhysicsWorld (PhysicsWorld::AddStepAction).
#include <memory>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace eng {

class Rigidbody;

// A vehicle on `body` casting its wheel rays with `rays`; null while the body is in no physics
// world (call PhysicsWorld::Flush first for a body just enabled).
std::unique_ptr<btRaycastVehicle> MakeRaycastVehicle(Rigidbody& body, const btRaycastVehicle::btVehicleTuning& tuning,
                                                     btVehicleRaycaster& rays);
// Whether `vehicle` still drives `body`: the Bullet body is made anew when the Rigidbody is
// switched off and on again or its scene changes.
bool DrivesBody(const btRaycastVehicle& vehicle, const Rigidbody& body);

}  // namespace eng
