/*
 * Builds the x-major cell array and guards access to it. The constructor gives each cell its own
 * coordinates, so a cell taken from the flat list still knows where it lies. Both At overloads
 * share one bounds check.
 */
#include "packages/city/CellGrid.h"

#include <stdexcept>
#include <string>

namespace city {

const char* CellTypeName(CellType t) {
  switch (t) {
    case CellType::Road:
      return "Road";
    case CellType::House:
      return "House";
    case CellType::Park:
      return "Park";
    case CellType::CityWall:
      return "CityWall";
    case CellType::UserDefined:
      return "UserDefined";
    case CellType::Empty:
      return "Empty";
  }
  return "Empty";
}

CellGrid::CellGrid(int width, int length, CellType fill) : width_(width), length_(length) {
  // Tested before the casts to size_t, which would turn -1 into a huge size.
  if (width < 0 || length < 0) throw std::invalid_argument("a city grid cannot have a negative size");
  cells_.resize(static_cast<size_t>(width) * static_cast<size_t>(length));
  for (int x = 0; x < width; ++x)
    for (int z = 0; z < length; ++z) cells_[Index(x, z)] = {x, z, fill};
}

const CityCell& CellGrid::At(int x, int z) const {
  if (!Inside(x, z))
    throw std::out_of_range("cell (" + std::to_string(x) + ", " + std::to_string(z) + ") is outside the " +
                            std::to_string(width_) + " x " + std::to_string(length_) + " city grid");
  return cells_[Index(x, z)];
}

// Casting const away is allowed here because this overload runs only on a non-const grid.
CityCell& CellGrid::At(int x, int z) { return const_cast<CityCell&>(static_cast<const CellGrid&>(*this).At(x, z)); }

}  // namespace city
