#pragma once
// A value in a range that a pointer drags along a track; runs its bindings when it changes.
#include <vector>

#include "engine/core/HandlerBinding.h"
#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  std::vector<HandlerBinding> onValueChanged;
  Color trackColor{0.1f, 0.12f, 0.16f, 0.75f};
  Color fillColor{0.98f, 0.62f, 0.16f, 1};
  Color handleColor{1, 1, 1, 1};

  // Clamps to the range (and rounds for whole numbers); runs the bindings when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
};

}  // namespace eng
