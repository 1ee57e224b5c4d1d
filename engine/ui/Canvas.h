#pragma once
// The root of a screen: lays out rectangles from a reference resolution (1280 x 720) scaled
// to the window. Canvases draw and take pointer input by sorting order; inside a canvas the
// hierarchy order counts (later siblings on top).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace eng {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;  // 0 scales with the width, 1 with the height
  // Instead: never smaller than the reference in either direction; the screen's longer side
  // adds room (a 19.5:9 phone gets a wider canvas of the same height), so corner-anchored
  // controls only move apart.
  bool expand = false;
  int sortingOrder = 0;             // higher draws on top of (and takes input before) lower

  float scaleFactor() const;  // window pixels per canvas unit
  UiRect rect() const;        // the whole canvas in canvas units
};

}  // namespace eng
