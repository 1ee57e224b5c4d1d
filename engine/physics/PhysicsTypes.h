#pragma once
// Plain records that physics queries and contact callbacks hand to game code.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// Layer 2 is left out of ray casts and overlaps that use the default mask.
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// How a query treats trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // follow Physics::queriesHitTriggers (true by default)
  Ignore,
  Collide
};

// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, applied over the physics step (mass matters)
  Impulse,         // newton-seconds, applied at once (mass matters)
  VelocityChange,  // metres per second added at once (mass ignored)
  Acceleration     // metres per second squared over the step (mass ignored)
};

// A shape swept through the world by a cast: a ball, or a box turned by `rotation`.
struct CastShape {
  static CastShape Sphere(float radius) { return {false, radius, {}, Quat::Identity()}; }
  static CastShape Box(const Vec3& halfExtents, const Quat& rotation) { return {true, 0, halfExtents, rotation}; }
  bool box = false;
  float radius = 0;
  Vec3 halfExtents;
  Quat rotation;
};

// Closest hit of a ray cast. `collider` is valid until the next change to the physics world.
struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;  // world units from the ray origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

struct ContactPoint {
  Vec3 point;            // world position
  Vec3 normal;           // world direction, pointing from the other collider towards this one
  float separation = 0;  // negative when the shapes overlap
};

// What a collider's components learn when it starts touching another collider.
// The pointers are valid during the callback only.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's rigid body, if it has one
  GameObject* gameObject = nullptr;  // the object carrying the other collider
  Transform* transform = nullptr;
  // This body's velocity minus the other's, taken before the physics step that brought them
  // together (metres per second); a still collider counts as zero velocity.
  Vec3 relativeVelocity;
  std::vector<ContactPoint> contacts;
  Transform& root() const;  // root of the other collider's hierarchy
};

}  // namespace eng
