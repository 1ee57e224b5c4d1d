#pragma once
// The tree on the right side of a road cell.
#include "game/dressing/RoadSideTreeRule.h"

namespace game {

class RightTreeRule : public RoadSideTreeRule {
 public:
  RightTreeRule() : RoadSideTreeRule(+1) {}
};

}  // namespace game
