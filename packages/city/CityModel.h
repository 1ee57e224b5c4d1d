#pragma once
// The city builder's model: a grid of typed cells indexed [x, z] (x along world x, extent W;
// z along world z, extent L) and the configuration that places cells in the world.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace city {

enum class CellType { Road = 0, House = 1, Park = 2, CityWall = 3, UserDefined = 4, Empty = 5 };
constexpr int kCellTypeCount = 6;

const char* CellTypeName(CellType t);

struct CityCell {
  int x = 0, z = 0;
  CellType type = CellType::Empty;
};

// The cell grid. Cells outside [0, W) x [0, L) do not exist; At() on them raises std::out_of_range.
class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int width, int length, CellType fill = CellType::Empty);

  int width() const { return width_; }    // W, extent along world x
  int length() const { return length_; }  // L, extent along world z
  bool Inside(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < length_; }
  bool IsRoad(int x, int z) const { return Inside(x, z) && cells_[Index(x, z)].type == CellType::Road; }

  const CityCell& At(int x, int z) const;
  CityCell& At(int x, int z);
  void Set(int x, int z, CellType t) { At(x, z).type = t; }
  const std::vector<CityCell>& cells() const { return cells_; }  // x-major: index x * L + z

 private:
  size_t Index(int x, int z) const { return static_cast<size_t>(x) * static_cast<size_t>(length_) + static_cast<size_t>(z); }
  int width_ = 0, length_ = 0;
  std::vector<CityCell> cells_;
};

struct CityConfig {
  eng::Vec2 cellSize{10, 10};  // world units: extent of a cell along x (first) and along z (second)
  unsigned seed = 0;
};

// Base of every model a level builder produces; listeners check for the kind they handle.
class BuilderModel {
 public:
  virtual ~BuilderModel() = default;
};

class CityModel : public BuilderModel {
 public:
  CityConfig config;
  CellGrid cells;

  // World position of the centre of cell (x, z), on the ground (y = 0).
  eng::Vec3 CellPosition(int x, int z) const {
    return {static_cast<float>(x) * config.cellSize.x, 0, static_cast<float>(z) * config.cellSize.y};
  }
};

}  // namespace city
