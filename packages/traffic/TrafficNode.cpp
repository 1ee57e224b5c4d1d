/*
 * Registers the road node component so that scene data can set its two links, side width and
 * direction mode.
 */
#include "packages/traffic/TrafficNode.h"

#include "engine/core/Registry.h"

namespace traffic {

ENG_REGISTER_COMPONENT(TrafficNode, "TrafficNode") {
  c.Field("previousNode", &TrafficNode::previousNode);
  c.Field("nextNode", &TrafficNode::nextNode);
  c.Field("widthDistance", &TrafficNode::widthDistance, eng::Within(0, 100));
  c.Field("mode", &TrafficNode::mode);
}

}  // namespace traffic
