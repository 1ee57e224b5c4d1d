/*
 * Decides for a marker whether a road-side piece may stand there, using its grid cell and, for
 * trees and plain road, the names of the road pieces in the four neighbour cells. The CanSelect
 * methods keep no state and ignore the random source, so the same cell and grid give the same
 * answer. Tree and plain-road rules refuse a cell next to a junction, while the street-light rules
 * look only at the parity of x + z.
 */
#include "game/dressing/RoadSideRules.h"

#include <string>

#include "packages/city/RoadPiece.h"

namespace game {
namespace {

bool IsJunctionPiece(int x, int z, const city::CellGrid& cells) {
  std::string name = city::GetRoadPieceName(cells, x, z);
  return name == city::kRoadCross || name == city::kRoadTee || name == city::kRoadCorner;
}

}  // namespace

// Trees -----------------------------------------------------------------------------------

bool RoadSideTreeRule::isCrossRoad(int x, int z, const city::CellGrid& cells) const { return IsJunctionPiece(x, z, cells); }
bool RoadSideTreeRule::cellExists(int x, int z, const city::CellGrid& cells) const { return cells.Inside(x, z); }

bool RoadSideTreeRule::CanSelect(const city::Marker& marker, const eng::Mat4&, const city::CityModel& model,
                                 city::BuildRandom&) {
  const city::CellGrid& cells = model.cells;
  int x = marker.gridPosition.x, z = marker.gridPosition.z;
  // Neighbours are looked up before any bounds test, so at x = 0 the lookup is asked about x = -1.
  if (isCrossRoad(x, z - 1, cells) || isCrossRoad(x, z + 1, cells) || isCrossRoad(x - 1, z, cells) ||
      isCrossRoad(x + 1, z, cells))
    return false;
  // side_ shifts both axes: for the left tree at (4, 7) the cells (3, 7) and (4, 6) must lie
  // inside the grid, for the right one (5, 7) and (4, 8).
  if (!cellExists(x + side_, z, cells)) return false;
  return cellExists(x, z + side_, cells);
}

// Plain road pieces --------------------------------------------------------------------------

bool StraightRoadRule::isCrossRoad(int x, int z, const city::CellGrid& cells) const {
  // Narrower than the tree test: T-junctions and corners do not count here.
  return city::GetRoadPieceName(cells, x, z) == city::kRoadCross;
}

bool StraightRoadRule::CanSelect(const city::Marker& marker, const eng::Mat4&, const city::CityModel& model,
                                 city::BuildRandom&) {
  const city::CellGrid& cells = model.cells;
  int x = marker.gridPosition.x, z = marker.gridPosition.z;
  return !(isCrossRoad(x, z - 1, cells) || isCrossRoad(x, z + 1, cells) || isCrossRoad(x - 1, z, cells) ||
           isCrossRoad(x + 1, z, cells));
}

// Street lights: parity of the integer sum, so negative odd sums count as odd -----------------

bool StreetLightLeftRule::CanSelect(const city::Marker& marker, const eng::Mat4&, const city::CityModel&,
                                    city::BuildRandom&) {
  // Compared with 0 and not with 1, because in C++ -3 % 2 is -1.
  return (marker.gridPosition.x + marker.gridPosition.z) % 2 != 0;
}

bool StreetLightRightRule::CanSelect(const city::Marker& marker, const eng::Mat4&, const city::CityModel&,
                                     city::BuildRandom&) {
  return (marker.gridPosition.x + marker.gridPosition.z) % 2 == 0;
}

CITY_REGISTER_SELECTION_RULE(LeftTreeRule, "LeftTreeRule");
CITY_REGISTER_SELECTION_RULE(RightTreeRule, "RightTreeRule");
CITY_REGISTER_SELECTION_RULE(StraightRoadRule, "StraightRoadRule");
CITY_REGISTER_SELECTION_RULE(StreetLightLeftRule, "StreetLightLeftRule");
CITY_REGISTER_SELECTION_RULE(StreetLightRightRule, "StreetLightRightRule");

}  // namespace game
