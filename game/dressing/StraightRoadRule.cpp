/*
 * Accepts a marker unless one of its four direct neighbours is a full crossing; the marker's own
 * cell and the diagonal ones are not looked at.
 */
#include "game/dressing/StraightRoadRule.h"

#include "packages/city/CityRuleRegistry.h"
#include "packages/city/RoadPiece.h"

namespace game {

bool StraightRoadRule::isCrossRoad(int x, int z, const city::CellGrid& cells) const {
  // Only the crossing counts, so a plain piece may still stand beside a T-junction or corner.
  return city::GetRoadPieceName(cells, x, z) == city::kRoadCross;
}

bool StraightRoadRule::CanSelect(const city::Marker& marker, const eng::Mat4&, const city::CityModel& model,
                                 city::BuildRandom&) {
  const city::CellGrid& cells = model.cells;
  int x = marker.gridPosition.x, z = marker.gridPosition.z;
  return !(isCrossRoad(x, z - 1, cells) || isCrossRoad(x, z + 1, cells) || isCrossRoad(x - 1, z, cells) ||
           isCrossRoad(x + 1, z, cells));
}

CITY_REGISTER_SELECTION_RULE(StraightRoadRule, "StraightRoadRule");

}  // namespace game
