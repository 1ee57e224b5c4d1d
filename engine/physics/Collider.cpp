#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

void FieldCodec<std::shared_ptr<PhysicsMaterial>>::Load(std::shared_ptr<PhysicsMaterial>& v, const nlohmann::json& j,
                                                        LoadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_object()) ctx.Fail("expected a physics material {\"dynamicFriction\": 0.6, \"bounciness\": 0} or null, got " + j.dump());
  auto m = std::make_shared<PhysicsMaterial>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    LoadContext::FieldScope f(ctx, it.key());
    if (it.key() == "dynamicFriction") FieldCodec<float>::Load(m->dynamicFriction, it.value(), ctx);
    else if (it.key() == "bounciness") FieldCodec<float>::Load(m->bounciness, it.value(), ctx);
    else ctx.Fail("unknown physics material field (known: dynamicFriction, bounciness)");
  }
  v = std::move(m);
}

nlohmann::json FieldCodec<std::shared_ptr<PhysicsMaterial>>::Save(const std::shared_ptr<PhysicsMaterial>& v) {
  if (!v) return nullptr;
  return {{"dynamicFriction", v->dynamicFriction}, {"bounciness", v->bounciness}};
}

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
  material = std::make_shared<PhysicsMaterial>(m);
  MarkShapeChanged();
}

void Collider::RemoveMaterial() {
  material.reset();
  MarkShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (world_) {
    world_->Flush();
    return body_;
  }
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
    btTransform world = body_->bulletBody()->getWorldTransform() * compound->getChildTransform(childIndex_);
    shape_->getAabb(world, lo, hi);
  } else {
    return {transform().position(), Vec3::Zero()};
  }
  return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

Vec3 Collider::ClosestPointOnBounds(const Vec3& p) const {
  Bounds b = bounds();
  return Max(b.min(), Min(p, b.max()));
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
  Vec3 half = Abs(Scale(size, scale)) * 0.5f;
  return std::make_unique<btBoxShape>(ToBt(Max(half, Vec3(1e-3f, 1e-3f, 1e-3f))));
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
  float s = std::max({scale.x, scale.y, scale.z});
  return std::make_unique<btSphereShape>(std::max(1e-3f, std::fabs(radius) * s));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
  int axis = direction < 0 || direction > 2 ? 1 : direction;
  float along = scale[axis];
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  float r = std::max(1e-3f, std::fabs(radius) * across);
  float cylinder = std::max(0.0f, std::fabs(height) * along - 2 * r);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

namespace {
// Owns the triangle data the Bullet shape points into.
class OwnedMeshShape : public btBvhTriangleMeshShape {
 public:
  OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
      : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}
 private:
  std::unique_ptr<btTriangleMesh> mesh_;
};
}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) const {
  auto mesh = std::make_unique<btTriangleMesh>();
  int n = static_cast<int>(vertices.size());
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    mesh->addTriangle(ToBt(Scale(vertices[a], scale)), ToBt(Scale(vertices[b], scale)),
                      ToBt(Scale(vertices[c], scale)));
  }
  if (mesh->getNumTriangles() == 0) {
    Log::Warning("MeshCollider on object '" + gameObject().name + "' has no valid triangles");
    return std::make_unique<btEmptyShape>();
  }
  return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

ENG_REGISTER_COMPONENT(Collider, "Collider") {
  c.Field("isTrigger", &Collider::isTrigger);
  c.Field("center", &Collider::center);
  c.Field("material", &Collider::material);
}
ENG_REGISTER_COMPONENT(BoxCollider, "BoxCollider") {
  c.Base<Collider>();
  c.Field("size", &BoxCollider::size);
}
ENG_REGISTER_COMPONENT(SphereCollider, "SphereCollider") {
  c.Base<Collider>();
  c.Field("radius", &SphereCollider::radius);
}
ENG_REGISTER_COMPONENT(CapsuleCollider, "CapsuleCollider") {
  c.Base<Collider>();
  c.Field("radius", &CapsuleCollider::radius);
  c.Field("height", &CapsuleCollider::height);
  c.Field("direction", &CapsuleCollider::direction);
}
ENG_REGISTER_COMPONENT(MeshCollider, "MeshCollider") {
  c.Base<Collider>();
  c.Field("vertices", &MeshCollider::vertices);
  c.Field("triangles", &MeshCollider::triangles);
}

}  // namespace eng
