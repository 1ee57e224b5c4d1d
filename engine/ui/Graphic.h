#pragma once
// Base of the interface elements that draw: a colour, and whether the element takes pointer
// input.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // takes pointer input (whatever its alpha)
};

}  // namespace eng
