#pragma once
// Base of the collision shapes. A collider belongs to the nearest rigid body on its object or
// a parent; with none it is a static collider that only moves when its transform is moved.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace eng {

class PhysicsWorld;
class Rigidbody;
struct StaticColliderGroup;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;                     // overlaps are reported, nothing is pushed
  Vec3 center;                                // local offset of the shape from the object's origin
  std::shared_ptr<PhysicsMaterial> material;  // none: friction 0.6, bounciness 0

  void SetTrigger(bool trigger);
  void SetCenter(const Vec3& c);
  void SetMaterial(const PhysicsMaterial& m);
  void RemoveMaterial();

  // The rigid body this collider moves with (its own object's or a parent's), or nullptr.
  Rigidbody* attachedRigidbody() const;
  // Whether this collider sits on `root` or on an object below it; false for nullptr.
  bool IsPartOf(const GameObject* root) const;
  // World-space box around the shape; a zero box at the object when not in a physics world.
  Bounds bounds() const;
  // The point on the collider nearest to `p` (p itself when inside); approximated by the bounds.
  Vec3 ClosestPointOnBounds(const Vec3& p) const;

  // Builds the Bullet shape in world units for the given world scale. Owned by the caller.
  virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
  // Triangle meshes cannot move with a dynamic body; they stay static colliders.
  virtual bool CanJoinBody() const { return true; }
  // The values the shape is built from, so that fields written directly are noticed.
  virtual std::array<float, 4> ShapeParams() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Changes that need the Bullet shape rebuilt (size, radius, ...), called by the shapes.
  void MarkShapeChanged();
  // The body as the physics world last resolved it (no pending changes applied).
  Rigidbody* resolvedBody() const { return body_; }
  bool movedTrigger() const { return isTrigger && moved_; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  uint64_t serial_ = 0;                   // registration order, keys contact pairs
  Rigidbody* body_ = nullptr;             // body this collider is a child shape of
  int childIndex_ = -1;                   // index in the body's or the group's compound shape
  StaticColliderGroup* group_ = nullptr;  // the merged static patch it is a child of
  btCollisionObject* object_ = nullptr;   // own Bullet object (static or trigger)
  std::unique_ptr<btCollisionShape> shape_;
  Vec3 builtScale_ = Vec3::One();
  uint32_t syncedChange_ = 0;
  int syncedLayer_ = -1;
  bool dirty_ = false;
  bool listed_ = false;  // in the world's list of colliders each step looks at
  bool moved_ = false;   // a trigger moved by its transform since it was built: counts as kinematic
  // What the Bullet object was built from.
  bool builtTrigger_ = false;
  Vec3 builtCenter_;
  std::shared_ptr<PhysicsMaterial> builtMaterial_;
  PhysicsMaterial builtMaterialValues_;
  std::array<float, 4> builtParams_{};
  bool BuiltFromCurrentFields() const;
  void RememberBuiltFields();
};

}  // namespace eng
