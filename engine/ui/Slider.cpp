/*
 * Keeps a slider's value in its range and runs the bindings on a change.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(Slider, "Slider") {
  c.Base<Selectable>();
  c.Field("minValue", &Slider::minValue);
  c.Field("maxValue", &Slider::maxValue);
  c.Field("wholeNumbers", &Slider::wholeNumbers);
  c.Field("value", &Slider::value);
  c.Field("onValueChanged", &Slider::onValueChanged);
  c.Field("trackColor", &Slider::trackColor);
  c.Field("fillColor", &Slider::fillColor);
  c.Field("handleColor", &Slider::handleColor);
}

void Slider::SetValueWithoutNotify(float v) {
  // Sorting the ends lets a reversed range, such as 10 to 0, clamp as 0 to 10.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  value = v;
}

void Slider::SetValue(float v) {
  float before = value;
  SetValueWithoutNotify(v);
  // Compares the stored result, so pushing further past an end does not run the bindings again.
  if (value != before)
    for (const HandlerBinding& b : onValueChanged) b.Invoke();
}

float Slider::normalizedValue() const {
  // Equal ends give 0 rather than a division by zero.
  return maxValue == minValue ? 0 : Clamp01((value - minValue) / (maxValue - minValue));
}

}  // namespace eng
