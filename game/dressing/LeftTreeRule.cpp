/*
 * Registers the side -1 tree rule so it can be chosen by name.
 */
#include "game/dressing/LeftTreeRule.h"

#include "packages/city/CityRuleRegistry.h"

namespace game {

CITY_REGISTER_SELECTION_RULE(LeftTreeRule, "LeftTreeRule");

}  // namespace game
