#pragma once
// The city builder's grid of typed cells, indexed [x, z] (x along world x, extent W; z along
// world z, extent L).
#include <cstddef>
#include <vector>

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
  size_t Index(int x, int z) const {
    return static_cast<size_t>(x) * static_cast<size_t>(length_) + static_cast<size_t>(z);
  }
  int width_ = 0, length_ = 0;
  std::vector<CityCell> cells_;
};

}  // namespace city
