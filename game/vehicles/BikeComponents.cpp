/*
 * Registers the handle and seat references so that they can be filled by name.
 */
#include "game/vehicles/BikeComponents.h"

#include "engine/core/Registry.h"

namespace game {

ENG_REGISTER_COMPONENT(BikeComponents, "BikeComponents") {
  c.Field("handleTrigger", &BikeComponents::handleTrigger);
  c.Field("sitPoint", &BikeComponents::sitPoint);
}

}  // namespace game
