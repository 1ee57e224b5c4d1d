/*
 * Merges parts into a fine and a coarse mesh whose vertices carry the same part numbers.
 */
#include "engine/render/PartMesh.h"

#include <algorithm>

namespace eng {

void PartMesh::Build(const std::vector<Part>& parts) {
  fine_.Clear();
  coarse_.Clear();
  parts_ = static_cast<int>(std::min(parts.size(), static_cast<size_t>(kMaxParts)));
  for (int i = 0; i < parts_; ++i) {
    const Part& p = parts[static_cast<size_t>(i)];
    // A part without a mesh keeps its number, so later parts still match their matrices.
    if (!p.mesh) continue;
    fine_.Append(*p.mesh, Mat4::Identity(), p.look, static_cast<float>(i));
    coarse_.Append(p.mesh->simpler ? *p.mesh->simpler : *p.mesh, Mat4::Identity(), p.look, static_cast<float>(i));
  }
}

}  // namespace eng
