/*
 * Spreads the child images of a gauge needle evenly along a line from the hub, in the direction
 * its angle gives.
 */
#include "game/screens/DialNeedle.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

namespace game {

ENG_REGISTER_COMPONENT(DialNeedle, "DialNeedle") {
  c.Field("angle", &DialNeedle::angle);
  c.Field("length", &DialNeedle::length);
}

eng::Vec2 DialNeedle::Direction(float angle) {
  // Turns the clockwise dial angle into a counter-clockwise one measured from the right: -45
  // becomes 90 (straight up), 90 becomes -45 (lower right).
  float math = (45.0f - angle) * eng::kDeg2Rad;
  return {std::cos(math), std::sin(math)};
}

void DialNeedle::Layout() {
  const auto& parts = transform().children();
  if (parts.empty()) return;
  eng::Vec2 dir = Direction(angle);
  float n = static_cast<float>(parts.size());
  for (size_t i = 0; i < parts.size(); ++i)
    if (auto* rect = parts[i]->gameObject().GetComponent<eng::RectTransform>()) {
      // Each part is centred in its own share of the length: four parts on a length of 80 sit at
      // 10, 30, 50 and 70.
      float along = length * (static_cast<float>(i) + 0.5f) / n;
      rect->anchoredPosition = dir * along;
    }
}

}  // namespace game
