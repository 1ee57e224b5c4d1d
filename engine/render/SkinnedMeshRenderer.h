#pragma once
// A character built of rigid parts: each part is a shape placed on a bone (a child object that
// the animator moves), all drawn with this renderer's material and culled as one.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/PartMesh.h"
#include "engine/render/Renderer.h"

namespace eng {

struct SkinnedPart {
  Ref<GameObject> bone;
  std::string mesh = "box";
  Vec3 offset;  // in the bone's space
  Vec3 size{1, 1, 1};
  Color tint = Color::White();  // multiplies the material colour
};

class Mesh;

class SkinnedMeshRenderer : public Renderer {
 public:
  std::vector<SkinnedPart> parts;
  // Kept while every part's mesh, box, placement and bone pose are as they were: a character
  // standing still (asleep, or unseen) is asked every frame.
  Bounds worldBounds() const override;
  Mat4 PartMatrix(const SkinnedPart& p) const;
  // The parts merged for drawing, PartMesh::kMaxParts to a mesh (part k of mesh i is
  // parts[i * kMaxParts + k]); made again when a part's shape or tint changes.
  const std::vector<std::unique_ptr<PartMesh>>& MergedParts();

 private:
  std::vector<std::pair<std::string, Color>> mergedFrom_;
  std::vector<std::unique_ptr<PartMesh>> merged_;
  struct PartKey {
    std::string meshName;
    std::shared_ptr<Mesh> mesh;
    Bounds local;
    Vec3 offset, size;
    const Transform* bone = nullptr;
    uint32_t boneChange = 0;
  };
  bool PartUnchanged(const SkinnedPart& p, const PartKey& k) const;
  mutable std::vector<PartKey> keys_;
  mutable Bounds worldBounds_;
  mutable const Transform* emptyPose_ = nullptr;  // the renderer's own pose, for a renderer with no part drawn
  mutable uint32_t emptyPoseChange_ = 0;
  mutable bool boundsKept_ = false;
};

}  // namespace eng
