/*
 * Takes the base rule's transform and replaces its rotation when a crossing lies at (x, z + 1) or
 * (x - 1, z).
 */
#include "game/dressing/ZebraCrossingTransformRule.h"

#include "packages/city/CityRuleRegistry.h"
#include "packages/city/RoadPiece.h"

namespace game {

bool ZebraCrossingTransformRule::isCrossRoad(int x, int z, const city::CellGrid& cells) const {
  return city::GetRoadPieceName(cells, x, z) == city::kRoadCross;
}

void ZebraCrossingTransformRule::GetTransform(const city::Marker& marker, const city::CityModel& model,
                                              const eng::Mat4& placement, city::BuildRandom& random,
                                              eng::Vec3& outPosition, eng::Quat& outRotation, eng::Vec3& outScale) {
  // Must run first: it fills all three outputs, and a later call would overwrite the half turn.
  city::TransformRule::GetTransform(marker, model, placement, random, outPosition, outRotation, outScale);
  int x = marker.gridPosition.x, z = marker.gridPosition.z;
  // The rotation is replaced, not added to; with a crossing only at +x or -z the base rotation
  // stays.
  if (isCrossRoad(x, z + 1, model.cells) || isCrossRoad(x - 1, z, model.cells))
    outRotation = eng::Quat::Euler(0, 0, 180);
}

CITY_REGISTER_TRANSFORM_RULE(ZebraCrossingTransformRule, "ZebraCrossingTransformRule");

}  // namespace game
