#pragma once
// Street-grid layouts: generated from a seed, or read from rows of cell-type digits.
#include <string>
#include <vector>

#include "packages/city/CellGrid.h"
#include "packages/city/LiteralGridError.h"

namespace city {

struct LayoutSettings {
  int width = 32, length = 32;  // cells along x and z
  unsigned seed = 0;
  bool cityWall = false;           // a ring of CityWall cells on the grid border
  int minBlock = 2, maxBlock = 5;  // cells of buildings between two parallel roads
  float parkChance = 0.15f;        // [0, 1]: share of blocks that become parks
};

// Roads at varying spacing in both directions (a ring road inside the wall, if any), blocks of
// houses between them and some blocks of park.
CellGrid GenerateLayout(const LayoutSettings& s);

// A literal grid as a designer draws it: one string per row, one digit (0..5, the cell type)
// per cell; the first row is the far edge (z = L - 1), the first column x = 0.
CellGrid ParseLiteralGrid(const std::vector<std::string>& rows);

}  // namespace city
