#pragma once
// Small city models drawn as pictures: first row is the far edge (z = L - 1), columns are x.
#include <string>
#include <vector>

#include "packages/city/CityLayout.h"
#include "packages/city/CityModel.h"
#include "packages/city/Marker.h"

namespace testsupport {

inline city::CityModel CityFromRows(const std::vector<std::string>& rows, eng::Vec2 cellSize = {10, 10}) {
  city::CityModel m;
  m.config.cellSize = cellSize;
  m.cells = city::ParseLiteralGrid(rows);
  return m;
}

// A marker on cell (x, z), as the builder emits it.
inline city::Marker MarkerAt(int x, int z, const char* name = "Road_S") {
  city::Marker m;
  m.name = name;
  m.gridPosition = {x, 0, z};
  return m;
}

}  // namespace testsupport
