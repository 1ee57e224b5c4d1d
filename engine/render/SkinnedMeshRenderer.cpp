/*
 * Places rigid parts on their bones, merges the shapes into meshes for drawing and works out one
 * world box around them. MergedParts() and worldBounds() each keep their last result beside a copy
 * of the inputs it came from, and redo the work when the current parts no longer match that copy.
 * The two caches are separate, so moving a bone renews the box but leaves the merged meshes alone.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Registry.h"
#include "engine/render/Mesh.h"

namespace eng {

ENG_REGISTER_RECORD(SkinnedPart, "SkinnedPart") {
  c.Field("bone", &SkinnedPart::bone);
  c.Field("mesh", &SkinnedPart::mesh);
  c.Field("offset", &SkinnedPart::offset);
  c.Field("size", &SkinnedPart::size);
  c.Field("tint", &SkinnedPart::tint);
}
ENG_REGISTER_COMPONENT(SkinnedMeshRenderer, "SkinnedMeshRenderer") {
  c.Base<Renderer>();
  c.Field("parts", &SkinnedMeshRenderer::parts);
}

Mat4 SkinnedMeshRenderer::PartMatrix(const SkinnedPart& p) const {
  const Transform& bone = p.bone ? p.bone->transform() : transform();
  return bone.localToWorldMatrix() * Mat4::TRS(p.offset, Quat::Identity(), p.size);
}

const std::vector<std::unique_ptr<PartMesh>>& SkinnedMeshRenderer::MergedParts() {
  bool same = mergedFrom_.size() == parts.size();
  for (size_t i = 0; same && i < parts.size(); ++i)
    same = mergedFrom_[i].first == parts[i].mesh && mergedFrom_[i].second == parts[i].tint;
  if (same) return merged_;
  // Rebuilding destroys the earlier PartMesh objects, so pointers taken from a previous call end
  // here.
  mergedFrom_.clear();
  merged_.clear();
  std::vector<PartMesh::Part> chunk;
  for (size_t i = 0; i < parts.size(); ++i) {
    mergedFrom_.push_back({parts[i].mesh, parts[i].tint});
    chunk.push_back({Mesh::Named(parts[i].mesh), {parts[i].tint, {1, 1}, 1}});
    // A chunk closes when it is full or the parts run out: if kMaxParts were 4, ten parts would
    // give meshes of 4, 4 and 2.
    if (chunk.size() == PartMesh::kMaxParts || i + 1 == parts.size()) {
      merged_.push_back(std::make_unique<PartMesh>());
      merged_.back()->Build(chunk);
      chunk.clear();
    }
  }
  return merged_;
}

namespace {
const Transform& BoneOf(const SkinnedPart& p, const Transform& own) { return p.bone ? p.bone->transform() : own; }
}  // namespace

// The kept bone pointer is only compared, not followed, so a bone that has since gone does no harm
// here.
bool SkinnedMeshRenderer::PartUnchanged(const SkinnedPart& p, const PartKey& k) const {
  const Transform& bone = BoneOf(p, transform());
  if (&bone != k.bone || bone.changeCount() != k.boneChange || p.mesh != k.meshName || !(p.offset == k.offset) ||
      !(p.size == k.size))
    return false;
  if (!k.mesh) return !Mesh::Named(p.mesh);  // still no such mesh
  // The box is read again because a mesh can change its bounds while keeping its name.
  Bounds local = k.mesh->bounds();
  return local.min == k.local.min && local.max == k.local.max;
}

Bounds SkinnedMeshRenderer::worldBounds() const {
  bool same = boundsKept_ && keys_.size() == parts.size();
  for (size_t i = 0; same && i < parts.size(); ++i) same = PartUnchanged(parts[i], keys_[i]);
  if (same && emptyPose_) same = emptyPose_->changeCount() == emptyPoseChange_;
  if (same) return worldBounds_;

  keys_.resize(parts.size());
  Bounds out;
  bool first = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const SkinnedPart& p = parts[i];
    PartKey& k = keys_[i];
    // The name is looked up again only when it changed or found nothing before; otherwise the
    // shared pointer in the key serves.
    if (k.meshName != p.mesh || !k.mesh) k.mesh = Mesh::Named(p.mesh);
    k.meshName = p.mesh;
    k.offset = p.offset;
    k.size = p.size;
    k.bone = &BoneOf(p, transform());
    k.boneChange = k.bone->changeCount();
    if (!k.mesh) continue;
    k.local = k.mesh->bounds();
    Bounds b = k.local.Transformed(PartMatrix(p));
    if (first) out = b;
    else out.Encapsulate(b);
    first = false;
  }
  // With no part drawn the box shrinks to the renderer's own position, so its own transform must
  // be watched in place of the bones.
  emptyPose_ = first ? &transform() : nullptr;
  if (first) {
    Vec3 c = transform().position();
    emptyPoseChange_ = transform().changeCount();
    out = {c, c};
  }
  worldBounds_ = out;
  boundsKept_ = true;
  return out;
}

}  // namespace eng
