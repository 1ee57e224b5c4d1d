#pragma once
// The Bullet objects behind the physics module's classes, for the module's own code and for
// benches that measure Bullet bare beside the engine. Nothing outside the physics module sees
// them: other modules get the narrow operations of PhysicsWorld, Rigidbody and RaycastVehicle.h.
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

struct BulletAccess {
  static btDiscreteDynamicsWorld* World(const PhysicsWorld& w) { return w.world_.get(); }
  static btRigidBody* Body(const Rigidbody& b) { return b.bulletBody(); }
};

}  // namespace eng
