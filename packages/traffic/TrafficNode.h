#pragma once
// A point on a road that AI cars drive between: its neighbours along the road and how far to the
// side of the node line cars may drive. The driving itself belongs to the AI driver.
// Links hold the neighbouring traffic objects (their transforms are reached through them).
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace traffic {

// How cars use a node: in both directions, each on its own lane beside the node line, or in one
// direction along the node line ("OnWay", as the data spells it).
enum class NodeMode { TwoWay, OnWay };

}  // namespace traffic

ENG_ENUM_NAMES(traffic::NodeMode, "a node mode", {traffic::NodeMode::TwoWay, "TwoWay"},
               {traffic::NodeMode::OnWay, "OnWay"});

namespace traffic {

class TrafficNode : public eng::Component {
 public:
  eng::Ref<eng::GameObject> previousNode;  // towards the lower grid coordinate
  eng::Ref<eng::GameObject> nextNode;      // towards the higher grid coordinate
  float widthDistance = 4.0f;              // world units to the side of the node line
  NodeMode mode = NodeMode::TwoWay;
};

}  // namespace traffic
