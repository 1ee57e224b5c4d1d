/*
 * Stores each object's pose relative to its parent and derives the world pose on demand. The
 * setters, including those that take world values, write local values and then call MarkDirty,
 * which flags the whole subtree; the world getters go through UpdateWorld, which recomputes only
 * what is flagged. This relies on a flagged parent having only flagged descendants, so new code
 * that writes local values must call MarkDirty too.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

// Walks the subtree even when dirty_ is already set, because changeCount_ has to advance with each
// move, whether or not the pose was read in between.
void Transform::MarkDirty() {
  dirty_ = true;
  ++changeCount_;
  if (owner_.watchedComponents_ && owner_.scene_) owner_.scene_->OnWatchedObjectChanged(owner_);
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  if (parent_) {
    // The parent goes first, since the lines below read its cached values directly; the recursion
    // ends at the first clean ancestor.
    parent_->UpdateWorld();
    worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
    worldScale_ = Scale(parent_->worldScale_, localScale_);
    worldPosition_ = parent_->worldMatrix_.MultiplyPoint(localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  worldMatrix_ = parent_ ? parent_->worldMatrix_ * Mat4::TRS(localPosition_, localRotation_, localScale_)
                         : Mat4::TRS(localPosition_, localRotation_, localScale_);
  dirty_ = false;
}

Vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}
Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}
const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return worldMatrix_;
}

void Transform::SetPosition(const Vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = q.Normalized();
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::Rotate(const Vec3& eulerDeg, bool world) {
  Quat r = Quat::Euler(eulerDeg);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (world) SetRotation(r * rotation());
  else SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // Closer than about a millionth of a unit (1e-12 squared) there is no usable direction, and the
  // rotation is kept.
  if (d.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return localToWorldMatrix().MultiplyPoint(local); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  UpdateWorld();
  Vec3 d = worldRotation_.Inverse() * (world - worldPosition_);
  // An axis scaled to zero yields 0 instead of infinity. With world scale 2, a point 6 units along
  // the object's x axis comes out as local x 3.
  auto inv = [](float s) { return std::fabs(s) > 1e-12f ? 1.0f / s : 0.0f; };
  return {d.x * inv(worldScale_.x), d.y * inv(worldScale_.y), d.z * inv(worldScale_.z)};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // would make a cycle
  // The world pose is read before parent_ changes, as a later UpdateWorld would compute it from
  // the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = owner_.activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  owner_.OnParentChanged(wasActive);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * wr).Normalized() : wr;
    if (parent_) {
      Vec3 ps = parent_->lossyScale();
      // World scale is the per-axis product down the hierarchy, so a world scale of 2 under a
      // parent of 4 becomes local 0.5. Where the parent's axis is flat, the division is skipped
      // and the world figure is stored.
      auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localScale_ = ws;
    }
  }
  MarkDirty();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this object, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

// For "Body/Arm" the first pass takes Body and leaves Arm; the second finds no slash and empties
// the path. An empty path returns this transform. Only the first child with a matching name is
// followed: a sibling of the same name is not tried when the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::FindDescendant(std::string_view name, bool (*skip)(const Transform&)) const {
  for (Transform* c : children_) {
    if (skip && skip(*c)) continue;
    if (c->owner_.name == name) return c;
    if (Transform* found = c->FindDescendant(name, skip)) return found;
  }
  return nullptr;
}

}  // namespace eng
