/*
 * Registers the side +1 tree rule so it can be chosen by name.
 */
#include "game/dressing/RightTreeRule.h"

#include "packages/city/CityRuleRegistry.h"

namespace game {

CITY_REGISTER_SELECTION_RULE(RightTreeRule, "RightTreeRule");

}  // namespace game
