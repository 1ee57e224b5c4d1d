#pragma once
// A level's static batches merged when the level is baked, stored beside its scene file
// ("levels/level3.json" has "levels/level3.batches"), so that the load reads the merged meshes
// instead of merging thousands of city parts. Each batch carries a print of the members it was
// merged from; the load uses a batch only where the print of its own members matches, and merges
// the others itself, so a stale file costs time, never a wrong city.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace eng {

// The largest batch file read (the largest city allowed merges into well under this).
constexpr size_t kMaxBakedBatchBytes = size_t{512} << 20;

struct BakedBatch {
  std::string texture;  // the members' texture as named in scene data ("" for none)
  bool lit = true;
  int cellX = 0, cellZ = 0;      // cell of the batch grid
  uint32_t memberCount = 0;      // members merged, in the order the load finds them
  uint64_t memberPrint = 0;      // their shapes, placements and looks (RenderSystem's print)
  bool closed = false;
  std::vector<Vertex> vertices;  // merged, in world space
  std::vector<uint32_t> indices;
};

// The file's name for a scene file: the same folder and name, ending ".batches".
std::string BakedBatchesFileOf(const std::string& sceneFile);

std::string EncodeBakedBatches(const std::vector<BakedBatch>& batches);
// False with `error` when `bytes` is not a batch file of this build's layout, or is cut short.
bool DecodeBakedBatches(const std::string& bytes, std::vector<BakedBatch>& out, std::string& error);

}  // namespace eng
