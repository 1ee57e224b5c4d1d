#pragma once
// A rectangle of the interface. Canvas rectangles are in canvas units with the origin at the
// bottom-left and y up, as designers lay screens out; window pixels (pointer positions, Gui
// labels) have the origin top-left.
#include "engine/core/Math.h"

namespace eng {

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

}  // namespace eng
