/*
 * Registers the two-wheeler component on its car base, adding no fields.
 */
#include "game/vehicles/BikeComponents.h"

#include "engine/core/Registry.h"

namespace game {

ENG_REGISTER_COMPONENT(BikeComponents, "BikeComponents") { c.Base<CarComponents>(); }

}  // namespace game
