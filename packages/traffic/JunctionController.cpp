/*
 * Stores the junction's links and a single reference to the car with right of way. Hold overwrites
 * that reference without a test, so the caller has to ask FreeFor first.
 */
#include "packages/traffic/JunctionController.h"

#include "engine/core/Registry.h"
#include "packages/traffic/AIVehicle.h"

namespace traffic {

AIVehicle* JunctionController::holder() const { return holder_.Get(); }

bool JunctionController::FreeFor(const AIVehicle& car) const {
  const AIVehicle* h = holder_.Get();
  return !h || h == &car;
}

void JunctionController::Hold(AIVehicle& car) { holder_ = &car; }

void JunctionController::Release(const AIVehicle& car) {
  // A car that is not the holder cannot release another car's hold.
  if (holder_.Get() == &car || !holder_) holder_.Reset();
}

ENG_REGISTER_COMPONENT(JunctionController, "JunctionController") {
  c.Field("wayCount", &JunctionController::wayCount);
  c.Field("way1", &JunctionController::way1);
  c.Field("way2", &JunctionController::way2);
  c.Field("way3", &JunctionController::way3);
  c.Field("way4", &JunctionController::way4);
}

}  // namespace traffic
