/*
 * Answers ray, sweep and overlap queries and keeps the global physics settings. The static
 * functions look up the active scene's world, reduce the trigger option to a bool and pass the
 * call on; with no world, a query finds nothing. Inside the world, Bullet narrows the candidates,
 * each object or compound child is mapped back to its collider, and layer, trigger and caller
 * filters decide whether it counts. Pending collider changes must be flushed before Bullet is
 * asked: most queries do so themselves, but the const ShapeCast and RaycastExcluding do not.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {
namespace {

// Bit b of row a says whether layers a and b collide. As a function-local static it is filled on
// first use, so code running during static initialisation can already rely on it.
std::array<uint32_t, 32>& LayerMatrix() {
  static std::array<uint32_t, 32> m = [] {
    std::array<uint32_t, 32> a;
    a.fill(kAllLayers);
    return a;
  }();
  return m;
}

bool ValidLayer(int l) { return l >= 0 && l < 32; }

PhysicsWorld* ActiveWorld() {
  Engine* e = Engine::TryGet();
  Scene* s = e ? e->activeScene() : nullptr;
  return s ? s->GetSystem<PhysicsWorld>() : nullptr;
}

bool HitsTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// The constant exists for its initialiser, which registers the factory for the physics stage
// before main code asks a scene for its PhysicsWorld.
const bool registered = RegisterSceneSystem(SceneStage::Physics, [] { return std::make_unique<PhysicsWorld>(); });

}  // namespace

bool Physics::queriesHitTriggers = true;

// Reads the body as last resolved, without a flush, so asking a hit for its body does not itself
// apply pending changes.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->resolvedBody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Transform& Collision::root() const {
  if (!transform) throw MissingReferenceError("the collision has no other object");
  return transform->root();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* w = ActiveWorld();
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, HitsTriggers(triggers));
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::RaycastPast(const GameObject* self, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                          float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  // A direction of unit length is used as given, to the last bit: the shots, probes and sight
  // lines that call this pass unit vectors, and renormalising them would nudge every result.
  float length = direction.Length();
  // A direction this short cannot be normalised reliably, so it counts as no hit.
  if (length < 1e-6f) return false;
  Vec3 dir = std::fabs(length - 1.0f) > 1e-5f ? direction / length : direction;
  Vec3 from = origin;
  float travelled = 0;
  // Each hit on the caller's own hierarchy restarts the ray just beyond it with the remaining
  // range. With maxDistance 10 and an own collider at 0.3, travelled becomes 0.31 and the next ray
  // reaches 9.69; a wall 2 units on is then reported at 2.31. After eight such hits the search
  // gives up and returns false. The caller's hit is written only on success.
  for (int attempt = 0; attempt < 8 && travelled < maxDistance; ++attempt) {
    RaycastHit h;
    if (!Raycast(from, dir, h, maxDistance - travelled, layerMask, triggers)) return false;
    // A successful Raycast has set the collider, so it can be used without a null test.
    if (!h.collider->IsPartOf(self)) {
      hit = h;
      hit.distance += travelled;
      return true;
    }
    float step = h.distance + 0.01f;  // on again from just inside the own collider's surface
    travelled += step;
    from = from + dir * step;
  }
  return false;
}

bool Physics::SphereCast(const GameObject* self, const Vec3& origin, float radius, const Vec3& direction,
                         RaycastHit& hit, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  // With a null self, IsPartOf is false for every collider, so the filter refuses nothing.
  return SphereCast(origin, radius, direction, hit, maxDistance, [self](const Collider& c) { return !c.IsPartOf(self); },
                    layerMask, triggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         const std::function<bool(const Collider&)>& accept, uint32_t layerMask,
                         QueryTriggerInteraction triggers) {
  PhysicsWorld* w = ActiveWorld();
  Vec3 dir = direction.Normalized();
  // A sweep needs a finite end point, so an infinite distance is refused here, whereas Raycast
  // replaces it with a long finite one. Writing the test as !(x > 0) also turns away NaN.
  if (!w || dir == Vec3::Zero() || !(maxDistance > 0) || !std::isfinite(maxDistance)) return false;
  // ShapeCast is const and does not flush, so colliders added or removed this frame have to be
  // applied here.
  w->Flush();
  return w->ShapeCast(CastShape::Sphere(radius), origin, origin + dir * maxDistance, hit, layerMask,
                      HitsTriggers(triggers), accept);
}

bool Physics::CapsuleBlocked(const GameObject* self, const Vec3& feet, float radius, float height,
                             uint32_t layerMask) {
  PhysicsWorld* w = ActiveWorld();
  if (!w) return false;
  // The last argument leaves triggers out, since only solid colliders block.
  for (Collider* c : w->OverlapCapsule(feet, radius, height, layerMask, false))
    if (!c->IsPartOf(self)) return true;
  return false;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  PhysicsWorld* w = ActiveWorld();
  if (!w) return {};
  return w->OverlapSphere(center, radius, layerMask, HitsTriggers(triggers));
}

std::vector<Collider*> Physics::CollidersInBox(const Bounds& box, const std::function<bool(const Collider&)>& accept,
                                               uint32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = ActiveWorld();
  if (!w) return {};
  return w->CollidersInBox(box.min, box.max, layerMask, HitsTriggers(triggers), accept);
}

bool Physics::CheckSphere(const Vec3& center, float radius, const std::function<bool(const Collider&)>& accept,
                          uint32_t layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = ActiveWorld();
  // The final true stops the search at the first match; only whether the list is empty matters.
  return w && !w->OverlapSphere(center, radius, layerMask, HitsTriggers(triggers), accept, true).empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  auto& m = LayerMatrix();
  // Both rows are changed together to keep the matrix symmetric, because LayersCollide reads only
  // the first layer's row. Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  // Pairs the active world already tracks were filtered with the old matrix, so they are filtered
  // again.
  if (PhysicsWorld* w = ActiveWorld()) w->RefilterPairs();
}

// A layer outside 0 to 31 reads as ignored, because LayersCollide answers false for it.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !LayersCollide(a, b); }

bool Physics::LayersCollide(int a, int b) {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (LayerMatrix()[a] >> b) & 1u;
}

void Physics::ResetSettings() {
  LayerMatrix().fill(kAllLayers);
  queriesHitTriggers = true;
  if (PhysicsWorld* w = ActiveWorld()) w->RefilterPairs();
}

Vec3 Physics::gravity() {
  PhysicsWorld* w = ActiveWorld();
  // With no active world the usual downward 9.81 is reported, so callers can still compute with
  // it.
  return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& g) {
  if (PhysicsWorld* w = ActiveWorld()) w->SetGravity(g);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = ActiveWorld()) w->SyncTransforms();
}

// Queries on one world ------------------------------------------------------------------------

namespace {

bool PassesFilter(const Collider* c, uint32_t layerMask, bool hitTriggers) {
  if (!c) return false;
  if (c->isTrigger && !hitTriggers) return false;
  int layer = c->gameObject().layer();
  // The range test comes first because shifting a 32-bit value by a negative amount or by 32 and
  // more is undefined.
  return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u);
}

// Keeps the nearest hit that passes the filters. needsCollision drops whole objects cheaply;
// addSingleResult then judges the exact collider, since one compound can hold colliders of
// different layers. Returning the unchanged closest fraction for a refused collider leaves the
// ray's reach as it was, so something behind it can still be found.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld& w, uint32_t mask, bool triggers)
      : ClosestRayResultCallback(from, to), world(w), layerMask(mask), hitTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return world.MayHoldLayers(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A compound's child reports its index here (the colliders that are triangle meshes have
    // their own objects, so a triangle's index never comes through a compound).
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world.ColliderOf(r.m_collisionObject, child);
    if (!PassesFilter(c, layerMask, hitTriggers)) return m_closestHitFraction;
    if (ignored && c->transform().IsChildOf(*ignored)) return m_closestHitFraction;
    // Bullet reports only hits closer than the current fraction, so the last collider stored
    // belongs to the point and normal the base class keeps.
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsWorld& world;
  uint32_t layerMask;
  bool hitTriggers;
  const Transform* ignored = nullptr;  // this object and everything below it
  Collider* collider = nullptr;
};

// The sweep counterpart of RayCallback, with the caller's accept function in place of an ignored
// hierarchy.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const PhysicsWorld& w, uint32_t mask, bool triggers,
                const std::function<bool(const Collider&)>& a)
      : ClosestConvexResultCallback(from, to), world(w), layerMask(mask), hitTriggers(triggers), accept(a) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return world.MayHoldLayers(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world.ColliderOf(r.m_hitCollisionObject, child);
    // An empty accept function takes every collider. The layer and trigger test runs first, so
    // accept is never called with a null collider.
    if (!PassesFilter(c, layerMask, hitTriggers) || (accept && !accept(*c))) return m_closestHitFraction;
    collider = c;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsWorld& world;
  uint32_t layerMask;
  bool hitTriggers;
  // Held by reference, so the function must outlive the callback; ShapeCast passes its own
  // argument, which lives through the sweep.
  const std::function<bool(const Collider&)>& accept;
  Collider* collider = nullptr;
};

// The closest hit a ray or sweep callback kept, as the game reads it; false when it kept none.
template <class Callback>
bool TakeHit(const Callback& cb, float length, RaycastHit& hit) {
  // On a miss hit is left untouched, so callers must check the result before reading it.
  if (!cb.hasHit() || !cb.collider) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
  // Bullet gives the hit as a fraction of the path: 0.25 along a 20 unit cast is a distance of 5.
  // The length must therefore be the one the cast was made with.
  hit.distance = cb.m_closestHitFraction * length;
  hit.collider = cb.collider;
  return true;
}

// Records whether two shapes touch: Bullet's closest-point pass also reports shapes a little
// apart, which do not count.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // One point at zero or negative distance is enough, and later points cannot clear the flag.
    if (point.getDistance() <= 0) touching = true;
    return 0;
  }
  bool touching = false;
};

// The Bullet objects whose boxes meet the query's box.
struct BoxCandidates : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*> objects;
};

// Whether the box of `shape` at `pose` lies wholly inside the ball: the shape then touches it.
bool BoxInsideBall(const btCollisionShape& shape, const btTransform& pose, const btVector3& center, btScalar radius) {
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  // Takes the larger distance to the two faces on each axis, which gives the corner farthest from
  // the centre. For a centre at the origin and a box from (1,0,0) to (2,1,1) this is (2,1,1),
  // squared length 6: inside a ball of radius 2.5 (6.25) but not of 2.4 (5.76).
  btVector3 far = (center - lo).absolute();
  far.setMax((hi - center).absolute());
  return far.length2() <= radius * radius;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
  Flush();
  Vec3 dir = direction.Normalized();
  if (dir == Vec3::Zero() || !(maxDistance > 0)) return false;
  // Bullet needs a finite end point, and an infinite length would also spoil the distance worked
  // out from the hit fraction, so an unlimited ray is cut at 100000 units.
  float length = std::isfinite(maxDistance) ? maxDistance : 1e5f;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb(from, to, *this, layerMask, hitTriggers);
  world_->rayTest(from, to, cb);
  return TakeHit(cb, length, hit);
}

bool PhysicsWorld::RaycastExcluding(const Vec3& from, const Vec3& to, RaycastHit& hit, uint32_t layerMask,
                                    bool hitTriggers, const Transform* ignored) const {
  btVector3 a = ToBt(from), b = ToBt(to);
  RayCallback cb(a, b, *this, layerMask, hitTriggers);
  // The hierarchy is skipped inside the callback, so a single ray passes through all of its
  // colliders without being restarted. Null skips nothing.
  cb.ignored = ignored;
  world_->rayTest(a, b, cb);
  return TakeHit(cb, Distance(from, to), hit);
}

bool PhysicsWorld::ShapeCast(const CastShape& shape, const Vec3& from, const Vec3& to, RaycastHit& hit,
                             uint32_t layerMask, bool hitTriggers,
                             const std::function<bool(const Collider&)>& accept) const {
  float length = Distance(from, to);
  // A sweep that hardly moves has no usable direction, and NaN or infinite lengths are refused as
  // well.
  if (!(length > 1e-5f) || !std::isfinite(length)) return false;
  // Sizes are raised to at least 0.001, so a zero radius or a flat box still sweeps a shape with
  // some volume. Both shapes are built, but only the chosen one is swept.
  btSphereShape ball(std::max(shape.radius, 1e-3f));
  btBoxShape box(ToBt(Max(shape.halfExtents, Vec3(1e-3f, 1e-3f, 1e-3f))));
  const btConvexShape& swept = shape.box ? static_cast<const btConvexShape&>(box) : ball;
  btTransform a = ToBt(from, shape.rotation), b = ToBt(to, shape.rotation);
  SweepCallback cb(a.getOrigin(), b.getOrigin(), *this, layerMask, hitTriggers, accept);
  world_->convexSweepTest(&swept, a, b, cb);
  return TakeHit(cb, length, hit);
}

// Each part (a collider's own shape, or a child of a body or a static patch) whose box meets the
// probe's is tested on its own, and only when the filters take its collider: the walls and kerbs
// of a patch cost a box test each unless they are asked for.
std::vector<Collider*> PhysicsWorld::Overlapping(const btCollisionShape& shape, const btTransform& pose,
                                                 uint32_t layerMask, bool hitTriggers, const ColliderFilter& accept,
                                                 bool firstOnly) {
  // The probe is a temporary object that is never added to the world; it only gives the contact
  // test a shape and a pose.
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  probe.setWorldTransform(pose);
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  const bool ball = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  const btScalar ballRadius = ball ? static_cast<const btSphereShape&>(shape).getRadius() : 0;
  std::vector<Collider*> found;  // each collider is one part of one Bullet object, so it comes once
  PartVisitor consider = [&](const btCollisionShape& part, const btTransform& partPose, Collider* c) {
    // The cheap filters run before any contact test, so refused colliders cost no exact geometry
    // work.
    if ((firstOnly && !found.empty()) || !PassesFilter(c, layerMask, hitTriggers) || (accept && !accept(*c))) return;
    // For a ball, a part whose whole box fits inside is accepted outright; other parts go through
    // the contact test.
    if (!ball || !BoxInsideBall(part, partPose, pose.getOrigin(), ballRadius)) {
      btCollisionObject other;
      other.setCollisionShape(const_cast<btCollisionShape*>(&part));
      other.setWorldTransform(partPose);
      TouchCallback touch;
      world_->contactPairTest(&probe, &other, touch);
      if (!touch.touching) return;
    }
    found.push_back(c);
  };
  BoxCandidates candidates;
  // The broadphase compares whole-object boxes only. MayHoldLayers then drops objects that cannot
  // match, and ForEachPartInBox hands the remaining parts to the visitor above.
  world_->getBroadphase()->aabbTest(lo, hi, candidates);
  for (const btCollisionObject* o : candidates.objects) {
    if (!MayHoldLayers(o, layerMask, hitTriggers)) continue;
    ForEachPartInBox(o, lo, hi, consider);
    // The match kept here is whichever came up first in Bullet's order, not the earliest
    // registered, so firstOnly suits yes or no questions.
    if (firstOnly && !found.empty()) break;
  }
  // In the order the colliders came into the world, not the order Bullet's trees happen to hold.
  std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
  return found;
}

std::vector<Collider*> PhysicsWorld::CollidersInBox(const Vec3& lo, const Vec3& hi, uint32_t layerMask,
                                                    bool hitTriggers, const ColliderFilter& accept) {
  // Flushing first brings this frame's added and removed colliders into the broadphase before it
  // is searched.
  Flush();
  btVector3 boxLo = ToBt(lo), boxHi = ToBt(hi);
  std::vector<Collider*> found;
  PartVisitor consider = [&](const btCollisionShape& part, const btTransform& partPose, Collider* c) {
    if (!PassesFilter(c, layerMask, hitTriggers) || (accept && !accept(*c))) return;
    btVector3 partLo, partHi;
    part.getAabb(partPose, partLo, partHi);
    // The part's own box is tested again, because the box of a whole body or patch can meet the
    // query where this part does not.
    if (TestAabbAgainstAabb2(partLo, partHi, boxLo, boxHi)) found.push_back(c);
  };
  BoxCandidates candidates;
  world_->getBroadphase()->aabbTest(boxLo, boxHi, candidates);
  for (const btCollisionObject* o : candidates.objects)
    if (MayHoldLayers(o, layerMask, hitTriggers)) ForEachPartInBox(o, boxLo, boxHi, consider);
  std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
  return found;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   bool hitTriggers, const ColliderFilter& accept, bool firstOnly) {
  Flush();
  // A zero or negative radius becomes 0.0001, which makes the query act almost like a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  return Overlapping(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, hitTriggers, accept,
                     firstOnly);
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const Vec3& feet, float radius, float height, uint32_t layerMask,
                                                    bool hitTriggers) {
  Flush();
  float r = std::max(radius, 1e-4f);
  // Bullet's capsule height covers only the straight section between the cap centres, so both
  // radii are taken off: height 1.8 with radius 0.3 leaves 1.2.
  btCapsuleShape capsule(r, std::max(height - 2 * r, 0.0f));
  // The shape is centred on its origin, so it is lifted by half its real height, 0.9 for a height
  // of 1.8. If height is below two radii, as with 0.4 and radius 0.3, the straight part is 0 and
  // the lift is 0.3: a ball resting on the feet.
  return Overlapping(capsule, btTransform(btQuaternion::getIdentity(), ToBt(feet + Vec3{0, std::max(height, 2 * r) / 2, 0})),
                     layerMask, hitTriggers);
}

}  // namespace eng
