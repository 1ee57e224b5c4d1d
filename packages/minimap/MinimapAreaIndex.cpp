/*
 * Keeps ground patches in a hash of square cells and files them lazily: adding or moving a patch
 * only puts it in waiting_, and Near files whatever waits before it searches. A known patch is
 * thus either filed in one cell or waiting, and Remove has to clear both places so that no pointer
 * to a destroyed patch is left behind.
 */
#include "packages/minimap/MinimapAreaIndex.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "packages/minimap/MinimapArea.h"

namespace minimap {
using namespace eng;

namespace {
// The mask keeps the sign bits of a negative cz out of the half that holds cx: (1, -1) gives
// 0x1ffffffff.
int64_t CellKey(int64_t cx, int64_t cz) { return (cx << 32) ^ (cz & 0xffffffff); }
}  // namespace

MinimapAreaIndex& MinimapAreaIndex::Get() {
  static MinimapAreaIndex index;
  return index;
}

void MinimapAreaIndex::Add(MinimapArea& a) {
  if (entries_.count(&a)) return;
  entries_[&a] = {nextAdded_++};
  waiting_.push_back(&a);
  if (Scene* s = a.gameObject().scene()) s->Watch(a, this);
}

void MinimapAreaIndex::Remove(MinimapArea& a) {
  auto it = entries_.find(&a);
  if (it == entries_.end()) return;
  Unfile(a, it->second);
  entries_.erase(it);
  std::erase(waiting_, &a);
  if (Scene* s = a.gameObject().scene()) s->Watch(a, nullptr);
}

void MinimapAreaIndex::OnWatchedComponentChanged(Component& c) {
  auto* a = static_cast<MinimapArea*>(&c);
  auto it = entries_.find(a);
  // An unfiled patch is already waiting, so a second move before the next question does not queue
  // it twice.
  if (it == entries_.end() || c.IsDestroyed() || !it->second.filed) return;
  Unfile(*a, it->second);
  waiting_.push_back(a);
}

void MinimapAreaIndex::Unfile(MinimapArea& a, Entry& e) {
  if (!e.filed) return;
  auto cell = cells_.find(e.cell);
  if (cell != cells_.end()) std::erase_if(cell->second, [&a](const Filed& f) { return f.area == &a; });
  e.filed = false;
}

void MinimapAreaIndex::FileWaiting() {
  for (MinimapArea* a : waiting_) {
    Entry& e = entries_.at(a);
    if (e.filed) continue;
    Vec3 c = a->transform().position();
    e.cell = CellKey(GridCell(c.x, kCellSize), GridCell(c.z, kCellSize));
    e.filed = true;
    cells_[e.cell].push_back({e.added, a, {c.x, c.z}});
    widest_ = std::max(widest_, 0.5f * std::sqrt(a->size.x * a->size.x + a->size.y * a->size.y));
  }
  waiting_.clear();
}

void MinimapAreaIndex::Near(Vec2 centre, float radius, std::vector<MinimapArea*>& out) {
  FileWaiting();
  // Widened by the largest half diagonal, so that a patch centred outside the radius but reaching
  // into it is found: radius 50 with 10 by 10 patches searches to about 57.
  float reach = radius + widest_;
  int64_t x0 = GridCell(centre.x - reach, kCellSize), x1 = GridCell(centre.x + reach, kCellSize);
  int64_t z0 = GridCell(centre.y - reach, kCellSize), z1 = GridCell(centre.y + reach, kCellSize);
  std::vector<Filed> found;
  auto take = [&](const std::vector<Filed>& cell) {
    for (const Filed& f : cell) {
      float dx = f.at.x - centre.x, dz = f.at.y - centre.y;
      if (dx * dx + dz * dz <= reach * reach) found.push_back(f);
    }
  };
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<int64_t>(cells_.size())) {
    for (const auto& [key, cell] : cells_) take(cell);  // a range wider than the city
  } else {
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t z = z0; z <= z1; ++z)
        if (auto it = cells_.find(CellKey(x, z)); it != cells_.end()) take(it->second);
  }
  // The hash yields its cells in no fixed order; sorting by `added` gives callers a repeatable
  // sequence.
  std::sort(found.begin(), found.end(), [](const Filed& p, const Filed& q) { return p.added < q.added; });
  out.clear();
  for (const Filed& f : found) out.push_back(f.area);
}

}  // namespace minimap
