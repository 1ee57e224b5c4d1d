#pragma once
// The wheel rays of one car. Once a physics step, at the first wheel ray, it asks the world once
// for what a default ray could meet in the box around all of the car's wheel rays (the ground,
// kerbs, walls, other cars; PhysicsWorld::ForEachPartSeenInBox): no triggers, none of the car's
// own colliders. Each wheel ray is then tested
// against those few shapes alone: boxes (nearly everything in a street) exactly by their faces,
// other shapes by Bullet's own single-object ray test. The closest hit is the one the scene's
// ray cast (PhysicsWorld::RaycastExcluding) would report, at a fraction of its cost.
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace eng {
class Collider;
class PhysicsWorld;
class Transform;
}  // namespace eng

namespace traffic {

class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(const eng::PhysicsWorld& world, const eng::Transform& car) : world_(world), car_(car) {}

  // The vehicle whose wheels are cast (for the box around them).
  void SetVehicle(const btRaycastVehicle* vehicle) { vehicle_ = vehicle; }
  // Called at the start of every vehicle step: what stands around the wheels is looked up again.
  void NewStep() { prepared_ = false; }

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  // A shape the wheel rays may hit this step: a static collider or one collider of a body.
  struct Candidate {
    const btCollisionObject* object;
    const btCollisionShape* shape;
    btTransform pose;       // the shape's world pose
    btVector3 halfExtents;  // boxes: to the faces (margin included)
    bool box;
    eng::Collider* collider;
  };
  const std::vector<Candidate>& candidates() const { return candidates_; }

 private:
  void Prepare(const btVector3& from, const btVector3& to);
  bool Covers(const btVector3& from, const btVector3& to) const;
  void* CastWorld(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) const;

  const eng::PhysicsWorld& world_;
  const eng::Transform& car_;
  const btRaycastVehicle* vehicle_ = nullptr;
  bool prepared_ = false;
  btVector3 boxMin_, boxMax_;
  std::vector<Candidate> candidates_;  // kept between steps so it is not allocated again
};

}  // namespace traffic
