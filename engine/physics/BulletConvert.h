#pragma once
// Conversions between the engine's math types and Bullet's (same conventions, same numbers).
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace eng {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q.Normalized()), ToBt(p)); }
inline Vec3 Abs(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Tags in btCollisionObject::getUserIndex() telling what the user pointer is.
constexpr int kBulletTagCollider = 0x436f6c;     // a Collider with its own Bullet object
constexpr int kBulletTagBody = 0x526267;         // a Rigidbody (child shapes are its colliders)
constexpr int kBulletTagStaticGroup = 0x537467;  // a StaticColliderGroup (child shapes are its members)

}  // namespace eng
