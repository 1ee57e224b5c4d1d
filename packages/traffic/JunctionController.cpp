#include "packages/traffic/JunctionController.h"

#include "engine/core/Registry.h"

namespace traffic {

ENG_REGISTER_COMPONENT(JunctionController, "JunctionController") {
  c.Field("wayCount", &JunctionController::wayCount);
  c.Field("way1", &JunctionController::way1);
  c.Field("way2", &JunctionController::way2);
  c.Field("way3", &JunctionController::way3);
  c.Field("way4", &JunctionController::way4);
}

}  // namespace traffic
