#pragma once
// The tree on the left side of a road cell.
#include "game/dressing/RoadSideTreeRule.h"

namespace game {

class LeftTreeRule : public RoadSideTreeRule {
 public:
  LeftTreeRule() : RoadSideTreeRule(-1) {}
};

}  // namespace game
