#pragma once
// The ground patches of the running game filed by where they stand, in square cells of the
// ground plan, so that the map asks for those near its centre instead of walking every street
// cell of the city each frame. A patch that moves is filed again at the next question.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneIndex.h"

namespace minimap {

class MinimapArea;

class MinimapAreaIndex : public eng::ComponentWatcher {
 public:
  static MinimapAreaIndex& Get();

  void Add(MinimapArea& a);
  void Remove(MinimapArea& a);  // nothing when absent
  size_t size() const { return entries_.size(); }

  // Every patch whose centre lies within `radius` world units of `centre` (world x, z), plus the
  // largest patch's half diagonal, in the order the patches were added. The caller tests each
  // one against its own size.
  void Near(eng::Vec2 centre, float radius, std::vector<MinimapArea*>& out);

 private:
  static constexpr float kCellSize = 32;  // world units
  struct Entry {
    uint64_t added;    // order of adding
    int64_t cell = 0;  // where it is filed, when filed
    bool filed = false;
  };

  void OnWatchedComponentChanged(eng::Component& c) override;  // moved or switched
  void FileWaiting();
  void Unfile(MinimapArea& a, Entry& e);

  std::unordered_map<const MinimapArea*, Entry> entries_;
  struct Filed {
    uint64_t added;
    MinimapArea* area;
    eng::Vec2 at;  // its centre on the ground plan when filed (world x, z)
  };
  std::unordered_map<int64_t, std::vector<Filed>> cells_;
  std::vector<MinimapArea*> waiting_;  // added or moved since the last question
  float widest_ = 0;                   // the largest half diagonal filed, world units
  uint64_t nextAdded_ = 0;
};

}  // namespace minimap
