#pragma once
// Street lights on the left side, on the cells whose grid sum is odd, like the squares of a chessboard.
#include "packages/city/SelectionRule.h"

namespace game {

class StreetLightLeftRule : public city::SelectionRule {
 public:
  bool CanSelect(const city::Marker& marker, const eng::Mat4& placement, const city::CityModel& model,
                 city::BuildRandom& random) override;
};

}  // namespace game
