#pragma once
// The Bullet world of one scene. Colliders and rigid bodies register while they are enabled on
// active objects; structural changes are applied before each step and before each query.
// Each fixed step: push moved static/kinematic objects, step Bullet by exactly the fixed step,
// copy dynamic bodies back to their transforms, then deliver trigger and collision callbacks.
// Colliders on static-marked objects are merged into a patch's StaticColliderGroup and
// left alone by the step until they move, change layer, are switched or destroyed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneIndex.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
class btTransform;
class btVector3;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btSequentialImpulseConstraintSolver;
class btActionInterface;
class btPersistentManifold;
struct btOverlapFilterCallback;
struct btBroadphasePair;
struct btDispatcherInfo;

namespace eng {

class Collider;
class Rigidbody;
class Transform;
struct StaticColliderGroup;

class PhysicsWorld : public SceneSystem, private ComponentWatcher {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void Simulate(float fixedDt) override;

  // Registration, called by the components.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void MarkColliderDirty(Collider& c);
  void MarkBodyDirty(Rigidbody& b);

  // Applies pending additions, removals and rebuilds (cheap when nothing changed).
  void Flush();
  // Pushes transforms of static colliders, triggers and kinematic bodies that moved into Bullet.
  void SyncTransforms();

  // Queries (see Physics.h for the game-facing forms).
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               bool hitTriggers);
  // Whether a collider counts for an overlap query (besides its layer and kind).
  using ColliderFilter = std::function<bool(const Collider&)>;
  // Every collider touching the ball that `accept` takes (every one when empty), each once, in
  // the order they came into the world; with `firstOnly` the search ends at the first found.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, bool hitTriggers,
                                       const ColliderFilter& accept = {}, bool firstOnly = false);
  // Every collider whose world box touches [lo, hi] that `accept` takes, each once, in the order
  // they came into the world; boxes only, no exact shape test.
  std::vector<Collider*> CollidersInBox(const Vec3& lo, const Vec3& hi, uint32_t layerMask, bool hitTriggers,
                                        const ColliderFilter& accept);
  // Every collider touching the upright capsule standing on `feet` (height end to end).
  std::vector<Collider*> OverlapCapsule(const Vec3& feet, float radius, float height, uint32_t layerMask,
                                        bool hitTriggers);
  // Closest hit on the segment from `from` to `to` that is not `ignored` or below it (nullptr:
  // nothing is skipped). Applies no pending changes and changes nothing, so it may run inside
  // the simulation step: the wheel rays of raycast vehicles are cast this way.
  bool RaycastExcluding(const Vec3& from, const Vec3& to, RaycastHit& hit, uint32_t layerMask, bool hitTriggers,
                        const Transform* ignored) const;

  // Closest collider met by `shape` moved from `from` to `to` that `accept` takes (empty: any),
  // with the distance travelled when it touches. Colliders the shape overlaps where it starts
  // may be missed: start the sweep inside the caster's own body. Like RaycastExcluding it
  // applies no pending changes, so it may run inside the simulation step.
  bool ShapeCast(const CastShape& shape, const Vec3& from, const Vec3& to, RaycastHit& hit, uint32_t layerMask,
                 bool hitTriggers, const std::function<bool(const Collider&)>& accept = {}) const;

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);
  // Re-evaluates every pair after the layer collision matrix changed.
  void RefilterPairs();

  size_t colliderCount() const { return colliders_.size() + groupedColliders_; }
  size_t staticGroupCount() const { return groups_.size(); }
  size_t bodyCount() const { return bodies_.size(); }

  // Resolves the collider behind a Bullet object (and child index for a body's or a group's
  // compound; ignored for a collider's own object).
  Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
  // Whether Bullet object `o` is one of ours and can hold a collider on a layer of `layerMask`
  // (a body or a group: some of its children may; a collider: it is on such a layer).
  bool MayHoldLayers(const btCollisionObject* o, uint32_t layerMask, bool hitTriggers) const;

  // Work done inside every physics step once the bodies have moved, in the order added (a
  // raycast vehicle's suspension and wheels); `step` gets the step's length in seconds. It may
  // cast rays and sweeps (RaycastExcluding, ShapeCast), not add or remove colliders.
  using StepActionId = uint64_t;
  StepActionId AddStepAction(std::function<void(float)> step);
  void RemoveStepAction(StepActionId id);

  // What a ray cast with the default layers could meet inside the box [lo, hi]: the shapes of
  // the solid colliders on those layers that are not `excluded` or below it, with their world
  // poses and their Bullet objects (for single-object ray tests). For many short rays in one
  // place, such as a car's wheel rays, one box query and the few shapes it returns cost less than
  // a ray cast each. Like RaycastExcluding it applies no pending changes.
  using SeenPartVisitor =
      std::function<void(const btCollisionObject&, const btCollisionShape&, const btTransform&, Collider&)>;
  void ForEachPartSeenInBox(const btVector3& lo, const btVector3& hi, const Transform* excluded,
                            const SeenPartVisitor& visit) const;

 private:
  friend struct BulletAccess;
  // Visits the collider shapes of Bullet object `o` whose boxes touch [lo, hi], with their world
  // poses: its own shape, or the children of a body or a group (a group's through its box tree).
  using PartVisitor = std::function<void(const btCollisionShape&, const btTransform&, Collider*)>;
  void ForEachPartInBox(const btCollisionObject* o, const btVector3& lo, const btVector3& hi,
                        const PartVisitor& visit) const;

  void StopRunawayBody(Rigidbody& b);
  // Whether a Bullet object of ours holds still: a kinematic body that has not moved for two
  // steps (a sleeping car), or a collider or static patch that was never moved.
  static bool HoldsStill(const btCollisionObject* o);
  // Bullet's pair pass: a pair whose two sides hold still keeps the contacts of the last step
  // that looked at it, so sleeping agents cost no narrowphase. The stepping world notes the
  // contact manifolds of such pairs, whose points are then exactly last step's.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  struct PairKey {
    uint64_t a, b;
    auto operator<=>(const PairKey&) const = default;
  };
  // A patch of the ground plan and the layer, kind and surface its group's members share.
  struct GroupKey {
    int x = 0, z = 0;
    int layer = 0;
    bool trigger = false;
    float friction = 0, bounciness = 0;
    auto operator<=>(const GroupKey&) const = default;
  };
  // Two colliders touching, kept from step to step while they touch: resting cars and props
  // touch the ground at every step, and their pairs are found again without being made anew.
  struct Contact {
    Ref<Collider> a, b;
    std::vector<ContactPoint> points;  // on b, normals pointing towards a
    bool trigger = false;              // either of them is a trigger
    bool fresh = false;                // began touching (as this kind) at the step `step`
    uint64_t step = 0;                 // the last step that found them touching
  };

  std::vector<Collider*> Overlapping(const btCollisionShape& shape, const btTransform& pose, uint32_t layerMask,
                                     bool hitTriggers, const ColliderFilter& accept = {}, bool firstOnly = false);
  void BuildColliderObject(Collider& c);
  void DropColliderObject(Collider& c);
  bool Groupable(const Collider& c) const;
  void JoinStaticGroup(Collider& c);
  void LeaveStaticGroup(Collider& c);
  void RefreshStaleGroups();
  void OnWatchedComponentChanged(Component& c) override;
  void RebuildBody(Rigidbody& b);
  void RemoveBodyFromWorld(Rigidbody& b);
  Rigidbody* FindBodyFor(const Collider& c) const;
  // Brings `pairs_` up to this step's touching colliders; returns the trigger pairs that go on
  // touching as solid ones (a collider no longer a trigger), which leave as triggers.
  std::vector<Contact> GatherContacts();
  void DeliverContacts(const std::vector<Contact>& noLongerTriggers);
  void ForgetPairsOf(const Collider& c);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::map<StepActionId, std::unique_ptr<btActionInterface>> stepActions_;
  StepActionId nextStepAction_ = 1;

  std::vector<Collider*> colliders_;  // registered and not in a group: the ones a step looks at
  size_t groupedColliders_ = 0;
  std::map<GroupKey, std::unique_ptr<StaticColliderGroup>> groups_;
  std::vector<StaticColliderGroup*> staleGroups_;
  std::vector<Rigidbody*> bodies_;  // registered
  std::vector<Collider*> dirtyColliders_;
  std::vector<Rigidbody*> dirtyBodies_;
  std::vector<Collider*> movedColliders_;  // scratch of SyncTransforms
  bool anyDirty_ = false;
  uint64_t nextSerial_ = 1;
  Vec3 gravity_{0, -9.81f, 0};

  std::map<PairKey, Contact> pairs_;  // touching at the last step
  uint64_t contactStep_ = 0;          // steps whose contacts were gathered
  // What each contact manifold gave at the step `step`: the pairs its points went to, so that a
  // manifold the pair pass left alone (both sides still) renews them without a walk of its points.
  struct ManifoldPairs {
    uint64_t step = 0;
    int points = 0;
    bool allKept = true;  // every point went to a pair (none was left out by layers or colliders)
    std::vector<Contact*> contacts;
  };
  std::unordered_map<const btPersistentManifold*, ManifoldPairs> manifoldPairs_;
  std::vector<const btPersistentManifold*> keptManifolds_;  // this step's, sorted after the step
  bool RenewKeptManifold(const btPersistentManifold* m, ManifoldPairs& last);
};

}  // namespace eng
