#include "packages/traffic/WheelRaycaster.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

namespace traffic {
namespace {

constexpr btScalar kBoxSlack = 0.05f;  // world units the looked-up box reaches past the wheel rays

// Bullet's own test of one shape, for what is not a box (and a ray starting inside a box).
struct OneShape : btCollisionWorld::ClosestRayResultCallback {
  OneShape(const btVector3& from, const btVector3& to, btScalar best) : ClosestRayResultCallback(from, to) {
    m_closestHitFraction = best;
  }
};

// The ray from `a` to `b` against a box: the fraction where it enters and the face's normal, only
// if that is below `best`. Returns -1 for a ray that starts inside the box (left to Bullet).
int RayBox(const WheelRaycaster::Candidate& c, const btVector3& from, const btVector3& to, btScalar best,
           btScalar& fraction, btVector3& normal) {
  btTransform inv = c.pose.inverse();
  btVector3 a = inv(from), d = inv(to) - a;
  const btVector3& h = c.halfExtents;
  if (std::fabs(a.x()) <= h.x() && std::fabs(a.y()) <= h.y() && std::fabs(a.z()) <= h.z()) return -1;
  btScalar enter = -BT_LARGE_FLOAT, leave = best;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < SIMD_EPSILON) {
      if (std::fabs(a[i]) > h[i]) return 0;  // parallel to this pair of faces and outside them
      continue;
    }
    btScalar t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) enter = t1, axis = i;
    leave = std::min(leave, t2);
    if (enter > leave) return 0;
  }
  if (axis < 0 || enter < 0 || !(enter < best)) return 0;
  btVector3 local(0, 0, 0);
  local[axis] = d[axis] > 0 ? -1 : 1;
  fraction = enter;
  normal = c.pose.getBasis() * local;
  return 1;
}

}  // namespace

bool WheelRaycaster::Covers(const btVector3& from, const btVector3& to) const {
  for (int i = 0; i < 3; ++i) {
    if (std::min(from[i], to[i]) < boxMin_[i] || std::max(from[i], to[i]) > boxMax_[i]) return false;
  }
  return true;
}

void WheelRaycaster::Prepare(const btVector3& from, const btVector3& to) {
  boxMin_ = from;
  boxMax_ = from;
  boxMin_.setMin(to);
  boxMax_.setMax(to);
  if (vehicle_) {
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
      const btWheelInfo& w = vehicle_->getWheelInfo(i);
      btVector3 a = w.m_raycastInfo.m_hardPointWS;
      btVector3 b = a + w.m_raycastInfo.m_wheelDirectionWS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
      boxMin_.setMin(a);
      boxMin_.setMin(b);
      boxMax_.setMax(a);
      boxMax_.setMax(b);
    }
  }
  btVector3 slack(kBoxSlack, kBoxSlack, kBoxSlack);
  boxMin_ -= slack;
  boxMax_ += slack;
  candidates_.clear();
  world_.ForEachPartSeenInBox(
      boxMin_, boxMax_, &car_,
      [this](const btCollisionObject& o, const btCollisionShape& shape, const btTransform& pose, eng::Collider& c) {
        bool box = shape.getShapeType() == BOX_SHAPE_PROXYTYPE;
        btVector3 half = box ? static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin() : btVector3(0, 0, 0);
        candidates_.push_back({&o, &shape, pose, half, box, &c});
      });
  prepared_ = true;
}

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  if (!prepared_) Prepare(from, to);
  if (!Covers(from, to)) return CastWorld(from, to, result);  // a wheel far off its mount
  btScalar best = 1;
  btVector3 normal(0, 0, 0);
  const Candidate* hit = nullptr;
  for (const Candidate& c : candidates_) {
    btScalar f;
    btVector3 n;
    int box = c.box ? RayBox(c, from, to, best, f, n) : -1;
    if (box < 0) {
      OneShape cb(from, to, best);
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to),
                                      const_cast<btCollisionObject*>(c.object), c.shape, c.pose, cb);
      if (!cb.hasHit() || !(cb.m_closestHitFraction < best)) continue;
      f = cb.m_closestHitFraction;
      n = cb.m_hitNormalWorld;
    } else if (box == 0) {
      continue;
    }
    best = f;
    normal = n;
    hit = &c;
  }
  if (!hit) return nullptr;
  result.m_hitPointInWorld.setInterpolate3(from, to, best);
  result.m_hitNormalInWorld = normal.safeNormalize();
  result.m_distFraction = best;
  return hit->collider;  // any non-null object: Bullet takes the ground as a fixed body
}

// The scene's ray cast, for a ray outside the box looked up this step.
void* WheelRaycaster::CastWorld(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) const {
  eng::RaycastHit hit;
  eng::Vec3 a = eng::FromBt(from), b = eng::FromBt(to);
  if (!world_.RaycastExcluding(a, b, hit, eng::kDefaultRaycastLayers, false, &car_)) return nullptr;
  float length = eng::Distance(a, b);
  result.m_hitPointInWorld = eng::ToBt(hit.point);
  result.m_hitNormalInWorld = eng::ToBt(hit.normal);
  result.m_distFraction = length > 0 ? hit.distance / length : 0;
  return hit.collider;
}

}  // namespace traffic
