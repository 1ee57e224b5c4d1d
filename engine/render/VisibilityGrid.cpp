/*
 * Files renderers in grid cells by the centre of their world box and keeps the marks that let a
 * sweep skip what has not changed. Changes mark both the cell and its block, because Sweep()
 * passes over an unmarked block without looking at its cells. The grid holds bare pointers, so a
 * renderer must be erased before it is destroyed.
 */
#include "engine/render/VisibilityGrid.h"

#include <algorithm>
#include <cstring>

namespace eng {

// Inside ends the search at once, while Intersects is only remembered, since a later view may hold
// the box whole. With no views the answer is Outside.
FrustumTest TestAgainstAll(const std::vector<Frustum>& frusta, const Bounds& b) {
  FrustumTest out = FrustumTest::Outside;
  for (const Frustum& f : frusta) {
    FrustumTest t = f.Test(b);
    if (t == FrustumTest::Inside) return t;
    if (t == FrustumTest::Intersects) out = t;
  }
  return out;
}

VisibilityGrid::VisibilityGrid(float cellSize) : cellSize_(cellSize) {}
VisibilityGrid::~VisibilityGrid() = default;

std::unique_ptr<VisibilityGrid::Block>& VisibilityGrid::BlockAt(int64_t bx, int64_t bz) {
  // The mask keeps a negative bz out of the upper half, which belongs to bx: -1 becomes
  // 0xffffffff.
  std::unique_ptr<Block>& b = blocks_[(bx << 32) ^ (bz & 0xffffffff)];
  if (!b) {
    b = std::make_unique<Block>();
    blockList_.push_back(b.get());
  }
  return b;
}

bool VisibilityGrid::SameViewsAsLastSweep(const std::vector<Frustum>& frusta) {
  bool same = swept_ && frusta.size() == lastFrusta_.size() &&
              std::equal(frusta.begin(), frusta.end(), lastFrusta_.begin(), [](const Frustum& a, const Frustum& b) {
                return std::memcmp(a.planes, b.planes, sizeof a.planes) == 0;
              });
  if (!same) lastFrusta_ = frusta;
  swept_ = true;
  return same;
}

void VisibilityGrid::Insert(Renderer& r, const Bounds& worldBounds) {
  if (Contains(r)) Erase(r);
  Vec3 c = worldBounds.center();
  // A renderer beyond the outermost cells is filed there, so its slot lies inside its block.
  int64_t cx = GridCell(c.x, cellSize_);
  int64_t cz = GridCell(c.z, cellSize_);
  // Rounds down for negative cells too: cx = -1 gives block -1 and place 7 in it, where plain
  // division would give block 0.
  int64_t bx = cx >= 0 ? cx / kBlockCells : (cx - kBlockCells + 1) / kBlockCells;
  int64_t bz = cz >= 0 ? cz / kBlockCells : (cz - kBlockCells + 1) / kBlockCells;
  Block& block = *BlockAt(bx, bz);
  auto slot = static_cast<uint16_t>((cx - bx * kBlockCells) * kBlockCells + (cz - bz * kBlockCells));
  Cell& cell = block.cells[slot];
  if (cell.hasBounds) cell.bounds.Encapsulate(worldBounds);
  else cell.bounds = worldBounds;
  cell.hasBounds = true;
  if (block.hasBounds) block.bounds.Encapsulate(worldBounds);
  else block.bounds = worldBounds;
  block.hasBounds = true;
  where_[&r] = {&block, slot, static_cast<uint32_t>(cell.members.size())};
  cell.members.push_back({&r, worldBounds});
  cell.touched = block.touched = true;
}

void VisibilityGrid::Erase(const Renderer& r) {
  auto it = where_.find(&r);
  if (it == where_.end()) return;
  Where w = it->second;
  where_.erase(it);
  Cell& cell = w.block->cells[w.cell];
  // The last member fills the gap, so its recorded index must follow it.
  if (w.index + 1 < cell.members.size()) {
    cell.members[w.index] = cell.members.back();
    where_[cell.members[w.index].renderer].index = w.index;
  }
  cell.members.pop_back();
  cell.touched = w.block->touched = true;
}

void VisibilityGrid::Touch(const Renderer& r) {
  auto it = where_.find(&r);
  if (it == where_.end()) return;
  it->second.block->cells[it->second.cell].touched = true;
  it->second.block->touched = true;
}

}  // namespace eng
