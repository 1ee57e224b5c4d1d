/*
 * Registers the waypoint component, exposing its identifier and its links as named fields.
 */
#include "packages/city/Waypoint.h"

#include "engine/core/Registry.h"

namespace city {

ENG_REGISTER_COMPONENT(Waypoint, "Waypoint") {
  c.Field("id", &Waypoint::id);
  c.Field("adjacentWaypoints", &Waypoint::adjacentWaypoints);
}

}  // namespace city
