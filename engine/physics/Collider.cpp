/*
 * Ties a collider to its scene's physics world and reports which body it moves with and where its
 * shape lies. Enabling registers it with the world; disabling or destroying it takes it out again.
 * The setters change a field and then mark the collider dirty, while a saved copy of the fields
 * lets direct writes be noticed too. The body and bounds queries flush the world first, since the
 * links they read are filled in there.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/StaticColliderGroup.h"

namespace eng {

namespace {
PhysicsWorld* WorldOf(const Component& c) {
  Scene* s = c.gameObject().scene();
  return s ? s->GetSystem<PhysicsWorld>() : nullptr;
}
}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = WorldOf(*this)) w->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::MarkShapeChanged() {
  if (world_) world_->MarkColliderDirty(*this);
}

// The material is compared by pointer and then by value, because a shared material can be edited
// in place: raising its bounciness from 0 to 0.8 keeps the pointer equal but fails the second
// test.
bool Collider::BuiltFromCurrentFields() const {
  if (isTrigger != builtTrigger_ || !(center == builtCenter_) || material != builtMaterial_) return false;
  if (material && (material->dynamicFriction != builtMaterialValues_.dynamicFriction ||
                   material->bounciness != builtMaterialValues_.bounciness))
    return false;
  return ShapeParams() == builtParams_;
}

void Collider::RememberBuiltFields() {
  builtTrigger_ = isTrigger;
  builtCenter_ = center;
  builtMaterial_ = material;
  // With no material the old values stay behind. They are not read then, as the pointers are
  // compared first.
  if (material) builtMaterialValues_ = *material;
  builtParams_ = ShapeParams();
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger == trigger) return;
  isTrigger = trigger;
  MarkShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
  center = c;
  MarkShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
  // A new copy, so other colliders sharing the previous material keep theirs unchanged.
  material = std::make_shared<PhysicsMaterial>(m);
  MarkShapeChanged();
}

void Collider::RemoveMaterial() {
  material.reset();
  MarkShapeChanged();
}

bool Collider::IsPartOf(const GameObject* root) const { return root && transform().IsChildOf(root->transform()); }

Rigidbody* Collider::attachedRigidbody() const {
  if (world_) {
    world_->Flush();
    return body_;
  }
  // Outside a world nothing has resolved the body, so the nearest active one is searched for,
  // starting at the collider's own object.
  for (const Transform* t = &gameObject().transform(); t; t = t->parent())
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  if (!world_) return {transform().position(), Vec3::Zero()};
  world_->Flush();
  btVector3 lo, hi;
  if (object_) {
    object_->getCollisionShape()->getAabb(object_->getWorldTransform(), lo, hi);
  } else if (body_ && body_->bulletBody() && childIndex_ >= 0 && shape_) {
    auto* compound = static_cast<btCompoundShape*>(body_->bulletBody()->getCollisionShape());
    // A child's pose is relative to its body: an unrotated body at (10,0,0) with a child at
    // (0,2,0) puts the shape at (10,2,0).
    btTransform world = body_->bulletBody()->getWorldTransform() * compound->getChildTransform(childIndex_);
    shape_->getAabb(world, lo, hi);
  } else if (group_ && shape_) {
    shape_->getAabb(group_->shape.getChildTransform(childIndex_), lo, hi);  // the group sits at the origin
  } else {
    return {transform().position(), Vec3::Zero()};
  }
  return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

Vec3 Collider::ClosestPointOnBounds(const Vec3& p) const {
  Bounds b = bounds();
  // Clamps each axis on its own: with x bounds 0 to 2, a point at x 5 gives 2 and one at x 1
  // stays.
  return Max(b.min, Min(p, b.max));
}

ENG_REGISTER_COMPONENT(Collider, "Collider") {
  c.Field("isTrigger", &Collider::isTrigger);
  c.Field("center", &Collider::center);
  c.Field("material", &Collider::material);
}

}  // namespace eng
