#pragma once
// Rigid parts of one material merged into one mesh, each vertex tagged with its part, and drawn
// in one call with one matrix per part: a car's body and wheels, a character's limbs. Parts
// that move on their own (a turning wheel, a swinging arm) need no rebuild, only new matrices.
// A coarser copy, made of the parts' simpler shapes, stands in far from the camera at Low.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace eng {

class PartMesh {
 public:
  static constexpr int kMaxParts = 32;  // matrices the programs take in one draw
  struct Part {
    std::shared_ptr<Mesh> mesh;
    MergeLook look;  // baked into the part's vertices
  };

  // Merges `parts` (at most kMaxParts; part i follows matrix i).
  void Build(const std::vector<Part>& parts);
  Mesh& mesh(bool simpler) { return simpler ? coarse_ : fine_; }
  int partCount() const { return parts_; }

 private:
  Mesh fine_, coarse_;
  int parts_ = 0;
};

}  // namespace eng
