#pragma once
// What the scenario runner and the bot need of the interface toolkit, so that they can press
// buttons and move sliders through the same routing a player's touches take. The UI module
// installs its implementation; without one, UI commands report that there is no interface.
#include <optional>

#include "engine/core/Math.h"

namespace eng {

class GameObject;

class UiDriver {
 public:
  virtual ~UiDriver() = default;
  // Centre of the element's rectangle in window pixels; nullopt when it is not a UI element.
  virtual std::optional<Vec2> ScreenPointOf(GameObject& element) = 0;
  // The element that a touch at `point` would reach (the topmost that takes input), if any.
  virtual GameObject* HitTest(Vec2 point) = 0;
  // Moves a slider as a drag would (range, whole numbers and value-changed bindings apply).
  // False when `element` holds no slider.
  virtual bool SetSliderValue(GameObject& element, float value) = 0;

  static void Install(UiDriver* driver);
  static UiDriver* Get();
};

}  // namespace eng
