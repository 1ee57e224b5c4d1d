/*
 * Converts between window pixels and canvas units, with rect() dividing the window size by
 * scaleFactor().
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/render/Screen.h"

namespace eng {

ENG_REGISTER_COMPONENT(Canvas, "Canvas") {
  c.Field("referenceResolution", &Canvas::referenceResolution);
  c.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  c.Field("sortingOrder", &Canvas::sortingOrder);
  c.Field("expand", &Canvas::expand);
}

float Canvas::scaleFactor() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The smaller ratio wins: a 2560 x 720 window over 1280 x 720 gives 1, and a canvas 2560 units
  // wide.
  if (expand)
    return std::min(std::max(1.0f, w) / std::max(1.0f, referenceResolution.x),
                    std::max(1.0f, h) / std::max(1.0f, referenceResolution.y));
  // Blending logarithms makes doubling and halving cancel out; that same window at 0.5 gives
  // 2^0.5, about 1.41.
  float lw = std::log2(std::max(1.0f, w) / std::max(1.0f, referenceResolution.x));
  float lh = std::log2(std::max(1.0f, h) / std::max(1.0f, referenceResolution.y));
  return std::exp2(LerpF(lw, lh, Clamp01(matchWidthOrHeight)));
}

UiRect Canvas::rect() const {
  float s = scaleFactor();
  return {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

}  // namespace eng
