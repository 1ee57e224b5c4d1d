#pragma once
// Trees by the road sides, away from junctions.
#include "packages/city/SelectionRule.h"

namespace game {

// A tree stands by a road cell none of whose four neighbours is a crossing, T-junction or corner.
// The left-side tree needs the cells at -x and -z to exist, the right-side one those at +x and +z.
class RoadSideTreeRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;

 protected:
  explicit RoadSideTreeRule(int side) : side_(side) {}

 private:
  bool isCrossRoad(int x, int z, const city::CellGrid& cells) const;  // crossing, T-junction or corner
  bool cellExists(int x, int z, const city::CellGrid& cells) const;
  int side_;  // -1 left, +1 right
};

}  // namespace game
