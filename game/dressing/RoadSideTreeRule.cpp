/*
 * Accepts a tree marker only if no neighbour cell holds a junction piece and the two cells on the
 * tree's own side lie inside the grid.
 */
#include "game/dressing/RoadSideTreeRule.h"

#include <string>

#include "packages/city/RoadPiece.h"

namespace game {

bool RoadSideTreeRule::isCrossRoad(int x, int z, const city::CellGrid& cells) const {
  std::string name = city::GetRoadPieceName(cells, x, z);
  return name == city::kRoadCross || name == city::kRoadTee || name == city::kRoadCorner;
}

bool RoadSideTreeRule::cellExists(int x, int z, const city::CellGrid& cells) const { return cells.Inside(x, z); }

bool RoadSideTreeRule::CanSelect(const city::Marker& marker, const eng::Mat4&, const city::CityModel& model,
                                 city::BuildRandom&) {
  const city::CellGrid& cells = model.cells;
  int x = marker.gridPosition.x, z = marker.gridPosition.z;
  if (isCrossRoad(x, z - 1, cells) || isCrossRoad(x, z + 1, cells) || isCrossRoad(x - 1, z, cells) ||
      isCrossRoad(x + 1, z, cells))
    return false;
  // With side_ = +1 a marker at (2, 5) needs (3, 5) and (2, 6); on the grid's last column or row
  // it is refused.
  if (!cellExists(x + side_, z, cells)) return false;
  return cellExists(x, z + side_, cells);
}

}  // namespace game
