#include "game/dressing/LeftTreeRule.h"

namespace game {

CITY_REGISTER_SELECTION_RULE(LeftTreeRule, "LeftTreeRule");

}  // namespace game
