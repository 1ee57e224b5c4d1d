#pragma once
// A point on a road that AI cars drive between: its neighbours along the road and how far to the
// side of the node line cars may drive. The driving itself belongs to the AI driver.
// Links hold the neighbouring traffic objects (their transforms are reached through them).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace traffic {

class TrafficNode : public eng::Component {
 public:
  eng::Ref<eng::GameObject> previousNode;  // towards the lower grid coordinate
  eng::Ref<eng::GameObject> nextNode;      // towards the higher grid coordinate
  float widthDistance = 4.0f;              // world units to the side of the node line
  std::string mode = "TwoWay";             // "TwoWay", or e.g. "OnWay" for a one-way road
};

}  // namespace traffic
