#include "game/dressing/RightTreeRule.h"

namespace game {

CITY_REGISTER_SELECTION_RULE(RightTreeRule, "RightTreeRule");

}  // namespace game
