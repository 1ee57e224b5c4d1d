#include "game/dressing/StreetLightRightRule.h"

#include "packages/city/CityRuleRegistry.h"

namespace game {

// Parity of the integer sum, so negative odd sums count as odd.
bool StreetLightRightRule::CanSelect(const city::Marker& marker, const eng::Mat4&, const city::CityModel&,
                                     city::BuildRandom&) {
  return (marker.gridPosition.x + marker.gridPosition.z) % 2 == 0;
}

CITY_REGISTER_SELECTION_RULE(StreetLightRightRule, "StreetLightRightRule");

}  // namespace game
