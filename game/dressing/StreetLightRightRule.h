#pragma once
// Street lights on the right side, on the cells whose grid sum is even, like the squares of a chessboard.
#include "packages/city/SelectionRule.h"

namespace game {

class StreetLightRightRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;
};

}  // namespace game
