#pragma once
// Base of the things a pointer presses: tints the image on its object by state.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Selectable : public Component {
 public:
  bool interactable = true;
  Color normalColor = Color::White();
  Color pressedColor{0.75f, 0.75f, 0.75f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

  // Own flag and every canvas group above it.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }

 private:
  friend class UiSystem;
  bool pressed_ = false;
};

}  // namespace eng
