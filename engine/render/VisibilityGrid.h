#pragma once
// Renderers that keep still (the static city), filed by where they stand: a uniform grid of
// square cells on the ground plane, cells grouped in blocks of 8 x 8. Each visibility pass
// tests blocks, then cells, against the cameras' view volumes; a block or cell that is wholly
// outside (or wholly inside) as it was in the last pass is skipped, so a pass costs about the
// number of cells near the edges of the view, not the number of renderers. While the views hold
// exactly as they were (a camera standing still) only the cells whose members changed are
// looked at: a still city costs nothing then.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/render/Camera.h"

namespace eng {

class Renderer;

// Inside when any view volume holds the box whole, Outside when none touches it.
FrustumTest TestAgainstAll(const std::vector<Frustum>& frusta, const Bounds& b);

class VisibilityGrid {
 public:
  explicit VisibilityGrid(float cellSize = 16.0f);  // world units
  ~VisibilityGrid();

  void Insert(Renderer& r, const Bounds& worldBounds);
  void Erase(const Renderer& r);  // nothing when absent
  bool Contains(const Renderer& r) const { return where_.count(&r) > 0; }
  // Looks at `r` again in the next sweep (its state or place may have changed).
  void Touch(const Renderer& r);
  size_t size() const { return where_.size(); }

  // Calls check(renderer, bounds, test) for each member whose visibility may differ from the
  // last sweep: `test` is Inside or Outside when the member's cell is wholly so, else
  // Intersects (the caller tests the member's bounds).
  template <class F>
  void Sweep(const std::vector<Frustum>& frusta, F&& check);
  // Calls fn(renderer) for each member whose box `f` touches, without changing what the next
  // sweep looks at (for views that are not cameras: the sun's shadow).
  template <class F>
  void ForEachTouching(const Frustum& f, F&& fn) const;

 private:
  static constexpr int kBlockCells = 8;
  struct Member {
    Renderer* renderer;
    Bounds bounds;
  };
  struct Cell {
    std::vector<Member> members;
    Bounds bounds;  // around every member it ever held
    bool hasBounds = false;
    FrustumTest last = FrustumTest::Outside;
    bool touched = false;
  };
  struct Block {
    Cell cells[kBlockCells * kBlockCells];
    Bounds bounds;
    bool hasBounds = false;
    FrustumTest last = FrustumTest::Outside;
    bool touched = false;
  };
  struct Where {
    Block* block;
    uint16_t cell;
    uint32_t index;
  };

  std::unique_ptr<Block>& BlockAt(int64_t bx, int64_t bz);
  // True when `frusta` are the views of the last sweep, plane for plane; keeps them otherwise.
  bool SameViewsAsLastSweep(const std::vector<Frustum>& frusta);

  float cellSize_;
  std::unordered_map<int64_t, std::unique_ptr<Block>> blocks_;
  std::vector<Block*> blockList_;
  std::unordered_map<const Renderer*, Where> where_;
  std::vector<Frustum> lastFrusta_;
  bool swept_ = false;
};

template <class F>
void VisibilityGrid::Sweep(const std::vector<Frustum>& frusta, F&& check) {
  bool sameViews = SameViewsAsLastSweep(frusta);
  for (Block* block : blockList_) {
    if (!block->hasBounds || (sameViews && !block->touched)) continue;
    FrustumTest bt = TestAgainstAll(frusta, block->bounds);
    if (bt == block->last && bt != FrustumTest::Intersects && !block->touched) continue;
    for (Cell& cell : block->cells) {
      if ((cell.members.empty() || sameViews) && !cell.touched) continue;
      FrustumTest ct = bt == FrustumTest::Intersects ? TestAgainstAll(frusta, cell.bounds) : bt;
      if (ct != cell.last || ct == FrustumTest::Intersects || cell.touched)
        for (size_t i = 0; i < cell.members.size(); ++i) check(*cell.members[i].renderer, cell.members[i].bounds, ct);
      cell.last = ct;
      cell.touched = false;
    }
    block->last = bt;
    block->touched = false;
  }
}

template <class F>
void VisibilityGrid::ForEachTouching(const Frustum& f, F&& fn) const {
  for (const Block* block : blockList_) {
    if (!block->hasBounds) continue;
    FrustumTest bt = f.Test(block->bounds);
    if (bt == FrustumTest::Outside) continue;
    for (const Cell& cell : block->cells) {
      if (cell.members.empty()) continue;
      FrustumTest ct = bt == FrustumTest::Inside ? bt : f.Test(cell.bounds);
      if (ct == FrustumTest::Outside) continue;
      for (const Member& m : cell.members)
        if (ct == FrustumTest::Inside || f.Test(m.bounds) != FrustumTest::Outside) fn(*m.renderer);
    }
  }
}

}  // namespace eng
