#pragma once
// Position, rotation and scale of a GameObject in a parent/child hierarchy.
// World values are cached and recomputed lazily when the object or an ancestor moves.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vec3& deg) { SetRotation(Quat::Euler(deg)); }
  Vec3 lossyScale() const;

  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Quat::Euler(deg)); }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  // Rotates by Euler angles (degrees) in local space, or in world space when `world` is set.
  void Rotate(const Vec3& eulerDeg, bool world = false);
  void Translate(const Vec3& delta) { SetPosition(position() + delta); }
  void LookAt(const Vec3& target, const Vec3& up = Vec3::Up());

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().Inverse() * world; }
  const Mat4& localToWorldMatrix() const;

  Transform* parent() const { return parent_; }
  // Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local pose is.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  // Child by name, or by a path of names separated by '/'; nullptr when absent.
  Transform* Find(std::string_view path) const;
  // The first object called `name` anywhere below this one, depth-first in child order (this
  // object itself is not tested); nullptr when none. A descendant that `skip` accepts is
  // passed over with everything below it.
  Transform* FindDescendant(std::string_view name, bool (*skip)(const Transform&) = nullptr) const;

  // Incremented whenever the world pose of this transform changes (own or an ancestor's move).
  uint32_t changeCount() const { return changeCount_; }

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();
  void UpdateWorld() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();

  mutable bool dirty_ = true;
  mutable Vec3 worldPosition_;
  mutable Quat worldRotation_;
  mutable Vec3 worldScale_ = Vec3::One();
  mutable Mat4 worldMatrix_;
  uint32_t changeCount_ = 0;
};

}  // namespace eng
