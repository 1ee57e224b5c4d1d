#pragma once
// A point of the traffic network: an identifier and the waypoints it links to, in link order.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace city {

class Waypoint : public eng::Component {
 public:
  int id = 0;
  std::vector<eng::Ref<Waypoint>> adjacentWaypoints;
};

}  // namespace city
