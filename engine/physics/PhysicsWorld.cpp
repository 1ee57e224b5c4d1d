#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/CallbackLists.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/MovingIslands.h"
#include "engine/physics/internal/StaticColliderGroup.h"

namespace eng {
namespace {

// Contacts closer than this (world units) count as touching.
constexpr float kTouchDistance = 0.01f;

struct ProxyInfo {
  bool ours = false;
  int layer = 0;
  bool trigger = false;
  bool moving = false;  // has a rigid body, or is a trigger moved by its transform
  const Rigidbody* body = nullptr;
  bool dynamic = false;
};

ProxyInfo Describe(const btCollisionObject* o) {
  ProxyInfo info;
  if (o->getUserIndex() == kBulletTagCollider) {
    auto* c = static_cast<const Collider*>(o->getUserPointer());
    info.ours = true;
    info.layer = c->gameObject().layer();
    info.trigger = c->isTrigger;
    info.body = c->resolvedBody();
    info.dynamic = info.body && !info.body->isKinematic;
    info.moving = info.body || c->movedTrigger();
  } else if (o->getUserIndex() == kBulletTagBody) {
    auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
    info.ours = true;
    info.layer = b->gameObject().layer();
    info.body = b;
    info.dynamic = !b->isKinematic;
    info.moving = true;
  } else if (o->getUserIndex() == kBulletTagStaticGroup) {
    info.ours = true;
    auto* g = static_cast<const StaticColliderGroup*>(o->getUserPointer());
    info.layer = g->layer;
    info.trigger = g->trigger;
  }
  return info;
}

// Which pairs Bullet looks at: the layer matrix, and only pairs that can report something
// (a trigger and something that moves, or a dynamic body on either side).
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    ProxyInfo a = Describe(o0), b = Describe(o1);
    if (!a.ours || !b.ours)
      return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
             (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!Physics::LayersCollide(a.layer, b.layer)) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) return a.moving || b.moving;
    return a.dynamic || b.dynamic;
  }
};

btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  Vec3 offset = t.rotation() * Scale(c.center, t.lossyScale());
  return ToBt(t.position() + offset, t.rotation());
}

// A collider's surface; with no material: friction 0.6, bounciness 0.
float FrictionOf(const Collider& c) { return c.material ? c.material->dynamicFriction : 0.6f; }
float BouncinessOf(const Collider& c) { return c.material ? c.material->bounciness : 0.0f; }

void ApplyMaterial(const Collider& c, btCollisionObject& o) {
  o.setFriction(FrictionOf(c));
  o.setRestitution(BouncinessOf(c));
}

// Bullet refreshes the box of every active object each step, ours included: our static
// colliders never sleep (DISABLE_DEACTIVATION), so a city of buildings costs a box per building
// per step. A static collider's box only changes when SyncTransforms moves it, and that sets
// the box there, so each step refreshes only the rigid bodies (kinematic ones that moved in the
// last two steps too) and the
// objects added since the last step, in the order Bullet's own pass takes them: the broadphase
// tree, and with it the order in which pairs are found and solved, depends on that order.
class SteppedWorld : public btDiscreteDynamicsWorld {
 public:
  SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
               btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    m_islandManager->~btSimulationIslandManager();  // made by the base, owned by it
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(MovingIslands), 16)) MovingIslands(mayMove_);
  }

  // A resting kinematic body of ours (a sleeping car): its box was set when it last moved.
  static bool Resting(const btRigidBody* b) {
    return b->getUserIndex() == kBulletTagBody && static_cast<const Rigidbody*>(b->getUserPointer())->Resting();
  }

  // An object enters the broadphase with its bare box; its first refresh widens it by the
  // contact threshold (and that reshapes the tree), so every new object still gets that one.
  void addCollisionObject(btCollisionObject* o, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);  // addRigidBody comes here too
    if (auto* b = btRigidBody::upcast(o)) {
      bodies_.push_back(b);
    } else {
      added_.push_back(o);
    }
    if (btRigidBody::upcast(o) || !o->isStaticOrKinematicObject()) mayMove_.push_back(o);
  }
  void removeRigidBody(btRigidBody* b) override {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    mayMove_.erase(std::remove(mayMove_.begin(), mayMove_.end(), b), mayMove_.end());
    btDiscreteDynamicsWorld::removeRigidBody(b);
  }
  void removeCollisionObject(btCollisionObject* o) override {  // bodies go on to removeRigidBody
    added_.erase(std::remove(added_.begin(), added_.end(), o), added_.end());
    mayMove_.erase(std::remove(mayMove_.begin(), mayMove_.end(), o), mayMove_.end());
    btDiscreteDynamicsWorld::removeCollisionObject(o);
  }

  void updateAabbs() override {
    order_.clear();
    for (btRigidBody* b : bodies_)
      if (!Resting(b) && (m_forceUpdateAllAabbs || b->isActive())) order_.push_back(b);
    for (btCollisionObject* o : added_)
      if (m_forceUpdateAllAabbs || o->isActive()) order_.push_back(o);
    added_.clear();
    std::sort(order_.begin(), order_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    for (btCollisionObject* o : order_) updateSingleAabb(o);
  }

  // Kinematic bodies learn their velocity from how far they moved; a resting one stood still
  // in the step before it came to rest, so its velocity is zero already.
  void saveKinematicState(btScalar timeStep) override {
    for (btRigidBody* b : bodies_)
      if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && !Resting(b))
        b->saveKinematicState(timeStep);
  }

  // The Dbvt broadphase hands a proxy whose box was not set for a full round of its two stages
  // over to its tree of resting proxies. When every box was set each step that never happened,
  // so the static colliders must not be handed over now either: each pair pass advances the
  // stage and hands over the proxies last set in the new one. Setting it back to 0 after the
  // pass keeps every proxy in stage 0, and stage 1 is empty whenever it comes round.
  void computeOverlappingPairs() override {
    btDiscreteDynamicsWorld::computeOverlappingPairs();
    if (auto* dbvt = dynamic_cast<btDbvtBroadphase*>(getBroadphase())) dbvt->m_stageCurrent = 0;
  }

 private:
  std::vector<btRigidBody*> bodies_;       // every rigid body in the world
  std::vector<btCollisionObject*> added_;  // other objects not refreshed by a step yet
  std::vector<btCollisionObject*> order_;
  std::vector<btCollisionObject*> mayMove_;  // what the islands are made of
};

template <class T>
void EraseValue(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<LayerFilter>()) {
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  dispatcher_->setNearCallback(&PhysicsWorld::NearCallback);
  world_ = std::make_unique<SteppedWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : std::vector<Collider*>(colliders_)) RemoveCollider(*c);
  std::vector<Collider*> grouped;
  for (const auto& [key, g] : groups_) grouped.insert(grouped.end(), g->members.begin(), g->members.end());
  for (Collider* c : grouped) RemoveCollider(*c);
  RefreshStaleGroups();
  for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) RemoveBody(*b);
  world_.reset();
}

// Registration ------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.world_ == this) return;
  c.world_ = this;
  c.serial_ = nextSerial_++;
  colliders_.push_back(&c);
  c.listed_ = true;
  MarkColliderDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.world_ != this) return;
  DropColliderObject(c);
  if (c.listed_) EraseValue(colliders_, &c);
  c.listed_ = false;
  if (c.dirty_) EraseValue(dirtyColliders_, &c);
  c.dirty_ = false;
  ForgetPairsOf(c);
  c.world_ = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (b.world_ == this) return;
  b.world_ = this;
  bodies_.push_back(&b);
  MarkBodyDirty(b);
  // Colliders below it now move with it.
  for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>(true))
    if (c->world_ == this) MarkColliderDirty(*c);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (b.world_ != this) return;
  RemoveBodyFromWorld(b);
  for (Collider* c : colliders_)
    if (c->body_ == &b) {
      c->body_ = nullptr;
      c->childIndex_ = -1;
      MarkColliderDirty(*c);
    }
  b.colliders_.clear();
  b.body_.reset();
  b.compound_.reset();
  EraseValue(bodies_, &b);
  EraseValue(dirtyBodies_, &b);
  b.dirty_ = false;
  b.world_ = nullptr;
}

void PhysicsWorld::MarkColliderDirty(Collider& c) {
  if (c.world_ != this || c.dirty_) return;
  c.dirty_ = true;
  dirtyColliders_.push_back(&c);
  anyDirty_ = true;
}

void PhysicsWorld::MarkBodyDirty(Rigidbody& b) {
  if (b.world_ != this || b.dirty_) return;
  b.dirty_ = true;
  dirtyBodies_.push_back(&b);
  anyDirty_ = true;
}

Rigidbody* PhysicsWorld::FindBodyFor(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->world_ == this) return rb;
  return nullptr;
}

// Building Bullet objects ---------------------------------------------------------------------

void PhysicsWorld::Flush() {
  if (!anyDirty_) return;
  anyDirty_ = false;
  std::vector<Collider*> cols = std::move(dirtyColliders_);
  dirtyColliders_.clear();
  bool joinedGroup = false;
  for (Collider* c : cols) {
    c->dirty_ = false;
    if (c->world_ != this) continue;
    DropColliderObject(*c);
    Rigidbody* b = FindBodyFor(*c);
    c->body_ = b;
    if (b && !c->isTrigger && c->CanJoinBody()) {
      c->childIndex_ = static_cast<int>(b->colliders_.size());
      b->colliders_.push_back(c);
      MarkBodyDirty(*b);
    } else if (Groupable(*c)) {
      JoinStaticGroup(*c);
      joinedGroup |= c->listed_;
    } else {
      BuildColliderObject(*c);
    }
    if (!c->group_ && !c->listed_) {
      colliders_.push_back(c);
      c->listed_ = true;
    }
  }
  if (joinedGroup) {  // one pass for a whole city's worth of joins
    std::erase_if(colliders_, [](Collider* c) {
      if (!c->group_) return false;
      c->listed_ = false;
      return true;
    });
  }
  RefreshStaleGroups();
  anyDirty_ = false;
  std::vector<Rigidbody*> bodies = std::move(dirtyBodies_);
  dirtyBodies_.clear();
  for (Rigidbody* b : bodies) {
    b->dirty_ = false;
    if (b->world_ == this) RebuildBody(*b);
  }
}

void PhysicsWorld::BuildColliderObject(Collider& c) {
  Vec3 scale = c.transform().lossyScale();
  c.shape_ = c.CreateShape(Abs(scale));
  c.builtScale_ = scale;
  auto* o = new btCollisionObject();
  o->setCollisionShape(c.shape_.get());
  o->setWorldTransform(ColliderPose(c));
  if (c.isTrigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  ApplyMaterial(c, *o);
  o->setActivationState(DISABLE_DEACTIVATION);
  o->setUserPointer(&c);
  o->setUserIndex(kBulletTagCollider);
  c.object_ = o;  // before adding: the pair filter reads the collider through the object
  world_->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  c.syncedChange_ = c.transform().changeCount();
  c.syncedLayer_ = c.gameObject().layer();
  c.RememberBuiltFields();
}

void PhysicsWorld::DropColliderObject(Collider& c) {
  if (c.group_) {
    LeaveStaticGroup(c);
    return;
  }
  if (c.object_) {
    world_->removeCollisionObject(c.object_);
    delete c.object_;
    c.object_ = nullptr;
    c.shape_.reset();
  }
  if (c.body_ && c.childIndex_ >= 0) {
    auto& slots = c.body_->colliders_;
    if (c.childIndex_ < static_cast<int>(slots.size()) && slots[c.childIndex_] == &c) slots[c.childIndex_] = nullptr;
    MarkBodyDirty(*c.body_);  // its compound still points at this collider's shape until rebuilt
  }
  c.childIndex_ = -1;
  c.body_ = nullptr;
}

// Static groups ---------------------------------------------------------------------------------

bool PhysicsWorld::Groupable(const Collider& c) const {
  // Triangle meshes report triangles, not children, to rays; a trigger that was moved by code
  // counts as moving from then on, which a group cannot say of one member.
  return !c.body_ && c.CanJoinBody() && c.gameObject().isStatic() && !(c.isTrigger && c.moved_);
}

void PhysicsWorld::JoinStaticGroup(Collider& c) {
  Vec3 at = c.transform().position();
  GroupKey key{GridCell(at.x, StaticColliderGroup::kPatchSize),
               GridCell(at.z, StaticColliderGroup::kPatchSize),
               c.gameObject().layer(),
               c.isTrigger,
               FrictionOf(c),
               BouncinessOf(c)};
  std::unique_ptr<StaticColliderGroup>& slot = groups_[key];
  if (!slot) {
    slot = std::make_unique<StaticColliderGroup>();
    slot->layer = key.layer;
    slot->trigger = key.trigger;
    btCollisionObject& o = slot->object;
    o.setCollisionShape(&slot->shape);
    if (key.trigger) o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ApplyMaterial(c, o);
    o.setActivationState(DISABLE_DEACTIVATION);
    o.setUserPointer(slot.get());
    o.setUserIndex(kBulletTagStaticGroup);
  }
  StaticColliderGroup& g = *slot;
  Vec3 scale = c.transform().lossyScale();
  c.shape_ = c.CreateShape(Abs(scale));
  c.builtScale_ = scale;
  c.group_ = &g;
  c.childIndex_ = static_cast<int>(g.members.size());
  g.members.push_back(&c);
  g.shape.addChildShape(ColliderPose(c), c.shape_.get());  // the group's object sits at the origin
  if (!g.boxStale) staleGroups_.push_back(&g);
  g.boxStale = true;
  ++groupedColliders_;
  c.syncedChange_ = c.transform().changeCount();
  c.syncedLayer_ = c.gameObject().layer();
  c.RememberBuiltFields();
  scene().Watch(c, this);
}

void PhysicsWorld::LeaveStaticGroup(Collider& c) {
  StaticColliderGroup& g = *c.group_;
  // Bullet moves the last child into the freed place; the members follow it.
  int i = c.childIndex_;
  g.shape.removeChildShapeByIndex(i);
  g.members[i] = g.members.back();
  g.members[i]->childIndex_ = i;
  g.members.pop_back();
  if (!g.boxStale) staleGroups_.push_back(&g);
  g.boxStale = true;
  --groupedColliders_;
  c.group_ = nullptr;
  c.childIndex_ = -1;
  c.shape_.reset();
  scene().Watch(c, nullptr);
}

// A group's box follows its children; an empty group leaves the world and is forgotten.
void PhysicsWorld::RefreshStaleGroups() {
  for (StaticColliderGroup* g : staleGroups_) {
    g->boxStale = false;
    if (g->members.empty()) {
      if (g->inWorld) world_->removeCollisionObject(&g->object);
      std::erase_if(groups_, [g](const auto& entry) { return entry.second.get() == g; });
      continue;
    }
    g->shape.recalculateLocalAabb();
    if (!g->inWorld) {
      world_->addCollisionObject(&g->object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      g->inWorld = true;
    } else {
      world_->updateSingleAabb(&g->object);
    }
  }
  staleGroups_.clear();
}

// A grouped collider that moved, changed layer or lost the static mark is built again (in its
// new patch, or alone); switching it goes through OnEnable and OnDisable.
void PhysicsWorld::OnWatchedComponentChanged(Component& component) {
  auto& c = static_cast<Collider&>(component);
  if (c.world_ != this || !c.group_ || c.dirty_ || c.IsDestroyed()) return;
  bool moved = c.transform().changeCount() != c.syncedChange_;
  if (!moved && c.gameObject().layer() == c.syncedLayer_ && c.gameObject().isStatic()) return;
  if (moved && c.isTrigger) c.moved_ = true;  // moved by code: it counts as moving from now on, alone
  MarkColliderDirty(c);
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& b) {
  if (b.body_ && b.inWorld_) world_->removeRigidBody(b.body_.get());
  b.inWorld_ = false;
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  Vec3 v = b.velocity(), w = b.angularVelocity();
  b.unmovedSteps_ = 0;
  RemoveBodyFromWorld(b);

  auto& slots = b.colliders_;
  slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
  const Transform& bt = b.transform();
  Quat inv = bt.rotation().Inverse();
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(slots.size()));
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  for (size_t i = 0; i < slots.size(); ++i) {
    Collider& c = *slots[i];
    c.childIndex_ = static_cast<int>(i);
    c.RememberBuiltFields();
    const Transform& ct = c.transform();
    Vec3 scale = ct.lossyScale();
    shapes.push_back(c.CreateShape(Abs(scale)));
    Vec3 world = ct.position() + ct.rotation() * Scale(c.center, scale);
    compound->addChildShape(ToBt(inv * (world - bt.position()), inv * ct.rotation()), shapes.back().get());
  }
  btCollisionShape* shape = compound.get();
  if (slots.empty()) {
    if (!b.empty_) b.empty_ = std::make_unique<btEmptyShape>();
    shape = b.empty_.get();
  }
  if (!b.body_) {
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape);
    b.body_ = std::make_unique<btRigidBody>(info);
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(kBulletTagBody);
    v = b.pendingVelocity_;
    w = b.pendingAngularVelocity_;
  } else {
    b.body_->setCollisionShape(shape);
  }
  b.compound_ = std::move(compound);
  for (size_t i = 0; i < slots.size(); ++i) slots[i]->shape_ = std::move(shapes[i]);
  if (!slots.empty()) ApplyMaterial(*slots[0], *b.body_);

  btTransform pose = ToBt(bt.position(), bt.rotation());
  b.body_->setWorldTransform(pose);
  b.body_->setInterpolationWorldTransform(pose);
  b.syncedChange_ = bt.changeCount();
  b.syncedLayer_ = b.gameObject().layer();
  b.ApplySettings();
  world_->addRigidBody(b.body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.ApplySettings();  // adding resets the gravity to the world's
  b.inWorld_ = true;
  if (!b.isKinematic) {
    b.body_->setLinearVelocity(ToBt(v));
    b.body_->setAngularVelocity(ToBt(w));
  }
}

// Stepping ----------------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  // One pass over the colliders: fields written directly (isTrigger, size, ...) are picked up,
  // and the static colliders whose transform or layer changed are noted for the pose pass.
  movedColliders_.clear();
  for (Collider* c : colliders_) {
    if (c->dirty_) continue;
    // The city's static-marked colliders are settled once built: their fields are read again
    // only when they move or lose the mark, which keeps the pass cheap in a large city.
    bool moved =
        c->object_ && (c->transform().changeCount() != c->syncedChange_ || c->gameObject().layer() != c->syncedLayer_);
    if (!moved && c->object_ && c->gameObject().isStatic()) continue;
    if (!c->BuiltFromCurrentFields()) {
      MarkColliderDirty(*c);
      continue;
    }
    if (moved) movedColliders_.push_back(c);
  }
  for (Rigidbody* b : bodies_) {
    if (!b->inWorld_ || b->dirty_ || b->applied_ == b->Current()) continue;
    if (b->isKinematic != b->applied_.isKinematic) {
      MarkBodyDirty(*b);  // keeps a velocity set since; SetKinematic() clears it
    } else {
      b->ApplySettings();
    }
  }
  // Rebuilds only touch dirty colliders (posed as they are built) and bodies' child shapes, so
  // the noted colliders are still exactly those whose Bullet object lags behind.
  Flush();
  for (Collider* c : movedColliders_) {
    if (c->world_ != this || !c->object_) continue;
    const Transform& t = c->transform();
    int layer = c->gameObject().layer();
    if (t.changeCount() == c->syncedChange_ && layer == c->syncedLayer_) continue;
    if (t.lossyScale() != c->builtScale_ || FindBodyFor(*c) != c->body_) {
      MarkColliderDirty(*c);
      continue;
    }
    c->object_->setWorldTransform(ColliderPose(*c));
    world_->updateSingleAabb(c->object_);  // Bullet's own pass leaves static colliders alone
    c->moved_ = true;
    if (layer != c->syncedLayer_)
      broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(c->object_->getBroadphaseHandle(), dispatcher_.get());
    c->syncedChange_ = t.changeCount();
    c->syncedLayer_ = layer;
  }
  movedColliders_.clear();
  Flush();
  for (Rigidbody* b : bodies_) {
    if (!b->inWorld_) continue;
    if (b->gameObject().layer() != b->syncedLayer_) {
      b->syncedLayer_ = b->gameObject().layer();
      broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(b->body_->getBroadphaseHandle(), dispatcher_.get());
    }
    const Transform& t = b->transform();
    if (t.changeCount() == b->syncedChange_) {
      ++b->unmovedSteps_;
      continue;
    }
    b->unmovedSteps_ = 0;
    btTransform pose = ToBt(t.position(), t.rotation());
    b->body_->setWorldTransform(pose);
    if (!b->isKinematic) b->body_->setInterpolationWorldTransform(pose);  // a teleport
    world_->updateSingleAabb(b->body_.get());
    b->syncedChange_ = t.changeCount();
  }
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (Rigidbody* b : bodies_)
    if (b->inWorld_) b->ApplySettings();
}

void PhysicsWorld::RefilterPairs() {
  auto& objects = world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (objects[i]->getBroadphaseHandle())
      broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(objects[i]->getBroadphaseHandle(), dispatcher_.get());
}

namespace {
PhysicsWorld* gSteppingWorld = nullptr;  // the world whose step runs the pair pass now
}  // namespace

void PhysicsWorld::Simulate(float fixedDt) {
  SyncTransforms();
  for (Rigidbody* b : bodies_)
    b->stepStartVelocity_ = b->inWorld_ ? FromBt(b->body_->getLinearVelocity()) : Vec3::Zero();
  keptManifolds_.clear();
  gSteppingWorld = this;
  world_->stepSimulation(fixedDt, 0, fixedDt);
  gSteppingWorld = nullptr;
  std::sort(keptManifolds_.begin(), keptManifolds_.end());
  for (Rigidbody* b : bodies_) {
    if (!b->inWorld_ || b->isKinematic) continue;
    const btTransform& pose = b->body_->getWorldTransform();
    if (!InsideWorldLimit(FromBt(pose.getOrigin())) || !InsideWorldLimit(FromBt(b->body_->getLinearVelocity()))) {
      StopRunawayBody(*b);
      continue;
    }
    Transform& t = b->transform();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    b->syncedChange_ = t.changeCount();
  }
  DeliverContacts(GatherContacts());
}

// A body that the step took beyond the world limit (or to a speed past it) would carry its
// object where nothing can be drawn, hit or found: it stays where it last was, made kinematic,
// and the log says so once.
void PhysicsWorld::StopRunawayBody(Rigidbody& b) {
  Log::Warning("the Rigidbody of '" + b.gameObject().Path() +
               "' was thrown beyond the world limit; it is stopped where it last was");
  b.SetKinematic(true);
}

// Contacts ----------------------------------------------------------------------------------------

bool PhysicsWorld::HoldsStill(const btCollisionObject* o) {
  switch (o->getUserIndex()) {
    case kBulletTagBody:
      return static_cast<const Rigidbody*>(o->getUserPointer())->Resting();
    case kBulletTagCollider:
      return !static_cast<const Collider*>(o->getUserPointer())->moved_;
    case kBulletTagStaticGroup:
      return true;
    default:
      return false;
  }
}

void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (pair.m_algorithm && HoldsStill(a) && HoldsStill(b)) {  // last step's contacts stand
    if (gSteppingWorld) {
      static btManifoldArray manifolds;
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      for (int i = 0; i < manifolds.size(); ++i) gSteppingWorld->keptManifolds_.push_back(manifolds[i]);
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == kBulletTagCollider) return static_cast<Collider*>(o->getUserPointer());
  const std::vector<Collider*>* children = nullptr;
  if (o->getUserIndex() == kBulletTagBody) children = &static_cast<const Rigidbody*>(o->getUserPointer())->colliders_;
  if (o->getUserIndex() == kBulletTagStaticGroup)
    children = &static_cast<const StaticColliderGroup*>(o->getUserPointer())->members;
  if (!children) return nullptr;
  if (childIndex >= 0 && childIndex < static_cast<int>(children->size())) return (*children)[childIndex];
  if (children->size() == 1) return (*children)[0];
  return nullptr;
}

bool PhysicsWorld::MayHoldLayers(const btCollisionObject* o, uint32_t layerMask, bool hitTriggers) const {
  switch (o->getUserIndex()) {
    case kBulletTagCollider: {
      const Collider* c = ColliderOf(o, -1);
      int layer = c->gameObject().layer();
      return (!c->isTrigger || hitTriggers) && ((layerMask >> layer) & 1u);
    }
    case kBulletTagBody:
      return true;
    case kBulletTagStaticGroup: {
      auto* g = static_cast<const StaticColliderGroup*>(o->getUserPointer());
      return (!g->trigger || hitTriggers) && ((layerMask >> g->layer) & 1u);
    }
    default:
      return false;
  }
}

namespace {

// A step action as Bullet calls it.
class StepAction : public btActionInterface {
 public:
  explicit StepAction(std::function<void(float)> step) : step_(std::move(step)) {}
  void updateAction(btCollisionWorld*, btScalar dt) override { step_(dt); }
  void debugDraw(btIDebugDraw*) override {}

 private:
  std::function<void(float)> step_;
};

// What the scene's ray cast with the default layers sees: solid colliders off the ignored layer,
// and not `excluded`'s.
bool SeenByDefaultRay(const Collider* c, const Transform* excluded) {
  if (!c || c->isTrigger) return false;
  int layer = c->gameObject().layer();
  if (layer < 0 || layer >= 32 || !((kDefaultRaycastLayers >> layer) & 1u)) return false;
  return !excluded || !c->transform().IsChildOf(*excluded);
}

}  // namespace

PhysicsWorld::StepActionId PhysicsWorld::AddStepAction(std::function<void(float)> step) {
  StepActionId id = nextStepAction_++;
  auto action = std::make_unique<StepAction>(std::move(step));
  world_->addAction(action.get());
  stepActions_.emplace(id, std::move(action));
  return id;
}

void PhysicsWorld::RemoveStepAction(StepActionId id) {
  auto it = stepActions_.find(id);
  if (it == stepActions_.end()) return;
  world_->removeAction(it->second.get());
  stepActions_.erase(it);
}

void PhysicsWorld::ForEachPartSeenInBox(const btVector3& lo, const btVector3& hi, const Transform* excluded,
                                        const SeenPartVisitor& visit) const {
  struct Gather : btBroadphaseAabbCallback {
    const PhysicsWorld* world;
    const btVector3 *lo, *hi;
    const Transform* excluded;
    const SeenPartVisitor* visit;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      world->ForEachPartInBox(o, *lo, *hi, [&](const btCollisionShape& shape, const btTransform& pose, Collider* c) {
        if (SeenByDefaultRay(c, excluded)) (*visit)(*o, shape, pose, *c);
      });
      return true;
    }
  } gather;
  gather.world = this;
  gather.lo = &lo;
  gather.hi = &hi;
  gather.excluded = excluded;
  gather.visit = &visit;
  world_->getBroadphase()->aabbTest(lo, hi, gather);
}

void PhysicsWorld::ForEachPartInBox(const btCollisionObject* o, const btVector3& lo, const btVector3& hi,
                                    const PartVisitor& visit) const {
  const btCollisionShape* shape = o->getCollisionShape();
  if (o->getUserIndex() == kBulletTagCollider) {
    visit(*shape, o->getWorldTransform(), ColliderOf(o, -1));
    return;
  }
  if (!shape->isCompound()) return;
  auto* compound = static_cast<const btCompoundShape*>(shape);
  if (o->getUserIndex() == kBulletTagBody) {  // a handful of children
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      visit(*compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i), ColliderOf(o, i));
  } else if (o->getUserIndex() == kBulletTagStaticGroup && compound->getDynamicAabbTree()) {
    // The group sits at the origin, so its tree's boxes are world boxes.
    struct Leaves : btDbvt::ICollide {
      const PhysicsWorld* world;
      const btCollisionObject* object;
      const btCompoundShape* compound;
      const PartVisitor* visit;
      void Process(const btDbvtNode* leaf) override {
        int i = leaf->dataAsInt;
        (*visit)(*compound->getChildShape(i), compound->getChildTransform(i), world->ColliderOf(object, i));
      }
    } leaves;
    leaves.world = this;
    leaves.object = o;
    leaves.compound = compound;
    leaves.visit = &visit;
    btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    compound->getDynamicAabbTree()->collideTV(compound->getDynamicAabbTree()->m_root, box, leaves);
  }
}

std::vector<PhysicsWorld::Contact> PhysicsWorld::GatherContacts() {
  ++contactStep_;
  std::vector<Contact> noLongerTriggers;
  // A manifold's points mostly belong to one pair: the pair of the last point is kept at hand.
  PairKey lastKey{};
  Contact* last = nullptr;
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (std::binary_search(keptManifolds_.begin(), keptManifolds_.end(), m))
      if (auto it = manifoldPairs_.find(m); it != manifoldPairs_.end() && RenewKeptManifold(m, it->second)) continue;
    ManifoldPairs& record = manifoldPairs_[m];
    record.step = contactStep_;
    record.points = m->getNumContacts();
    record.allKept = true;
    record.contacts.clear();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kTouchDistance) continue;
      Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
      Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !Physics::LayersCollide(c0->gameObject().layer(), c1->gameObject().layer())) {
        record.allKept = false;
        continue;
      }
      bool swapped = c0->serial_ > c1->serial_;
      Collider* a = swapped ? c1 : c0;
      Collider* b = swapped ? c0 : c1;
      PairKey key{a->serial_, b->serial_};
      bool added = false;
      if (!last || key != lastKey) {
        auto [it, fresh] = pairs_.try_emplace(key);
        added = fresh;
        last = &it->second;
        lastKey = key;
      }
      Contact& contact = *last;
      if (record.contacts.empty() || record.contacts.back() != &contact) record.contacts.push_back(&contact);
      bool trigger = a->isTrigger || b->isTrigger;
      if (added) {
        contact.a = a;
        contact.b = b;
        contact.trigger = trigger;
        contact.fresh = true;
      } else if (contact.step != contactStep_) {  // first point of a pair that touched at the last step
        contact.points.clear();
        contact.fresh = contact.trigger != trigger;
        if (contact.trigger && !trigger) noLongerTriggers.push_back(contact);
        contact.trigger = trigger;
      }
      contact.step = contactStep_;
      // Point on b, normal from b towards a.
      ContactPoint cp;
      cp.point = FromBt(swapped ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
      cp.normal = FromBt(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      cp.separation = pt.getDistance();
      contact.points.push_back(cp);
    }
  }
  // Manifolds that are gone leave their records behind; they are dropped now and then.
  if (manifoldPairs_.size() > 2 * static_cast<size_t>(n) + 64)
    std::erase_if(manifoldPairs_, [&](const auto& kv) { return kv.second.step != contactStep_; });
  return noLongerTriggers;
}

// A manifold whose pair the pass left alone holds last step's points, so its pairs touch as they
// did: each is marked touching again, unless something about it changed that its points alone
// would not show (a side gone, made a trigger or solid, moved to a layer that no longer collides),
// in which case the manifold is walked as usual. The points of a pair that goes on touching are
// read by nobody (a collision's points are those of its first step).
bool PhysicsWorld::RenewKeptManifold(const btPersistentManifold* m, ManifoldPairs& last) {
  if (last.step + 1 != contactStep_ || !last.allKept || last.points != m->getNumContacts()) return false;
  for (Contact* c : last.contacts) {
    const Collider* a = c->a.Get();
    const Collider* b = c->b.Get();
    if (c->step + 1 < contactStep_ || !a || !b || (a->isTrigger || b->isTrigger) != c->trigger ||
        !Physics::LayersCollide(a->gameObject().layer(), b->gameObject().layer()))
      return false;
  }
  for (Contact* c : last.contacts)
    if (c->step != contactStep_) {
      c->step = contactStep_;
      c->fresh = false;
      c->points.clear();  // another manifold of the pair may add this step's points
    }
  last.step = contactStep_;
  return true;
}

void PhysicsWorld::ForgetPairsOf(const Collider& c) {
  std::erase_if(pairs_, [&](const auto& kv) { return kv.first.a == c.serial_ || kv.first.b == c.serial_; });
  manifoldPairs_.clear();  // they may name the pairs just forgotten
}

namespace {

enum class ContactEvent { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct PendingEvent {
  ContactEvent kind;
  Ref<Collider> self, other;
  Collision collision;  // for CollisionEnter
};

Vec3 StepVelocity(const Rigidbody* b) {
  if (!b) return Vec3::Zero();
  return b->isKinematic ? b->velocity() : b->stepStartVelocity();
}

// The callback an event calls.
ClassHook HookOf(ContactEvent kind) { return kind == ContactEvent::TriggerStay ? kHookTriggerStay : kHookContacts; }

// Whether a component of the objects that hear about a collider's contacts (its own and its
// body's) has the event's callback: resting cars and props touch the ground every step, and
// most of them have nobody to tell.
bool Heard(const Collider* c, ContactEvent kind) {
  if (!c) return false;
  if (c->gameObject().listensForContacts(HookOf(kind))) return true;
  Rigidbody* rb = c->resolvedBody();
  return rb && rb->gameObject().listensForContacts(HookOf(kind));
}

// The objects whose components hear about a collider's contacts: its own and its body's.
void Deliver(PendingEvent& e) {
  Collider* self = e.self.Get();
  Collider* other = e.other.Get();
  if (!self || !other || !self->isActiveAndEnabled() || !other->isActiveAndEnabled()) return;
  std::vector<GameObject*> targets{&self->gameObject()};
  if (Rigidbody* rb = self->resolvedBody())
    if (&rb->gameObject() != targets[0]) targets.push_back(&rb->gameObject());
  for (GameObject* g : targets) {
    std::vector<Ref<Component>> comps;
    for (const auto& c : g->components()) comps.emplace_back(c.get());
    for (const Ref<Component>& ref : comps) {
      Component* c = ref.Get();
      if (!c || !(c->classHooks() & HookOf(e.kind)) || !c->isActiveAndEnabled()) continue;
      // The other collider may have gone in an earlier callback of this event.
      Collider* o = e.other.Get();
      if (!o) return;
      switch (e.kind) {
        case ContactEvent::TriggerEnter:
          Scene::Call(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*o); });
          break;
        case ContactEvent::TriggerStay:
          Scene::Call(*c, "OnTriggerStay", [&] { c->OnTriggerStay(*o); });
          break;
        case ContactEvent::TriggerExit:
          Scene::Call(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*o); });
          break;
        case ContactEvent::CollisionEnter:
          Scene::Call(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(e.collision); });
          break;
      }
    }
  }
}

}  // namespace

void PhysicsWorld::DeliverContacts(const std::vector<Contact>& noLongerTriggers) {
  std::vector<PendingEvent> events;
  auto both = [&](ContactEvent kind, const Contact& c) {
    if (Heard(c.a.Get(), kind)) events.push_back({kind, c.a, c.b, {}});
    if (Heard(c.b.Get(), kind)) events.push_back({kind, c.b, c.a, {}});
  };
  auto now = [&](const Contact& c) { return c.step == contactStep_; };
  for (auto& [key, contact] : pairs_)
    if (contact.trigger && now(contact))
      both(contact.fresh ? ContactEvent::TriggerEnter : ContactEvent::TriggerStay, contact);
  for (auto& [key, contact] : pairs_)
    if (contact.trigger && !now(contact) && contact.a && contact.b) both(ContactEvent::TriggerExit, contact);
  for (const Contact& contact : noLongerTriggers)
    if (contact.a && contact.b) both(ContactEvent::TriggerExit, contact);
  for (auto& [key, contact] : pairs_) {
    if (contact.trigger || !now(contact) || !contact.fresh) continue;
    Collider* a = contact.a.Get();
    Collider* b = contact.b.Get();
    Rigidbody* ra = a->resolvedBody();
    Rigidbody* rb = b->resolvedBody();
    Vec3 va = StepVelocity(ra), vb = StepVelocity(rb);
    if (Heard(a, ContactEvent::CollisionEnter))
      events.push_back({ContactEvent::CollisionEnter, contact.a, contact.b,
                        Collision{b, rb, &b->gameObject(), &b->transform(), va - vb, contact.points}});
    if (Heard(b, ContactEvent::CollisionEnter)) {
      std::vector<ContactPoint> flipped = contact.points;
      for (ContactPoint& p : flipped) p.normal = -p.normal;
      events.push_back({ContactEvent::CollisionEnter, contact.b, contact.a,
                        Collision{a, ra, &a->gameObject(), &a->transform(), vb - va, std::move(flipped)}});
    }
  }
  std::erase_if(pairs_, [&](const auto& kv) { return !now(kv.second); });
  for (PendingEvent& e : events) Deliver(e);
}

}  // namespace eng
