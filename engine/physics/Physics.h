#pragma once
// Game-facing physics queries and settings. Queries act on the active scene's physics world
// and see colliders added or removed this frame; a transform moved outside the physics step is
// seen by the next step (or after Physics::SyncTransforms()).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace eng {

class Collider;
class GameObject;

class Physics {
 public:
  // Whether ray casts and overlaps hit triggers when they follow the global setting.
  static bool queriesHitTriggers;

  // Closest hit along the ray within maxDistance (world units), or false.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Closest hit along the ray that is not a collider of `self` or of an object below it: the ray
  // goes on through those (a character probing around its own body, a gun held inside the arm).
  // nullptr skips nothing. Unlike Raycast, triggers are not hit unless asked for.
  static bool RaycastPast(const GameObject* self, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                          float maxDistance = std::numeric_limits<float>::infinity(),
                          uint32_t layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Closest hit of a ball of `radius` moved from `origin` along `direction` that is not a
  // collider of `self` or below it (a camera kept out of walls, moving from the hero). Triggers
  // are not hit unless asked for.
  static bool SphereCast(const GameObject* self, const Vec3& origin, float radius, const Vec3& direction,
                         RaycastHit& hit, float maxDistance, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Closest hit of the moving ball on a collider that `accept` takes; the others are passed
  // through (a flying hook that only stops at what it can catch).
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         const std::function<bool(const Collider&)>& accept,
                         uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Every collider whose shape touches the sphere, each once, in the order they came into the world.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider whose world box touches `box` that `accept` takes, each once, in the order
  // they came into the world: boxes only, no exact shape test (what may lie near a point).
  static std::vector<Collider*> CollidersInBox(const Bounds& box, const std::function<bool(const Collider&)>& accept,
                                               uint32_t layerMask = kAllLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Whether the shape of a collider that `accept` takes touches the sphere. The colliders it
  // refuses get no exact test, so asking for the few people and cars near a point among a
  // city's walls and kerbs stays cheap.
  static bool CheckSphere(const Vec3& center, float radius, const std::function<bool(const Collider&)>& accept,
                          uint32_t layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Whether anything solid but `self` and what lies below it overlaps the upright capsule of
  // `radius` standing on `feet`, `height` tall (caps included): room for a character to stand.
  static bool CapsuleBlocked(const GameObject* self, const Vec3& feet, float radius, float height,
                             uint32_t layerMask = kDefaultRaycastLayers);

  // Layer collision matrix (layers 0..31), shared by every scene like a project setting.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static bool LayersCollide(int layerA, int layerB);
  // Restores the defaults: every layer collides with every layer, triggers are hit.
  static void ResetSettings();

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);
  static void SyncTransforms();
};

}  // namespace eng
