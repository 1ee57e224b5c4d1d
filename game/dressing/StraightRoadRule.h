#pragma once
// Plain road pieces, away from crossings.
#include "packages/city/SelectionRule.h"

namespace game {

class StraightRoadRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;

 private:
  bool isCrossRoad(int x, int z, const city::CellGrid& cells) const;  // crossing only
};

}  // namespace game
