#pragma once
// The city builder's model: the grid of typed cells (CellGrid) and the configuration that places
// cells in the world.
#include "engine/core/Math.h"
#include "packages/city/BuilderModel.h"
#include "packages/city/CellGrid.h"

namespace city {

struct CityConfig {
  eng::Vec2 cellSize{10, 10};  // world units: extent of a cell along x (first) and along z (second)
  unsigned seed = 0;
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
