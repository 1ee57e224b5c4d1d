#pragma once
// Where an interface element sits in its parent's rectangle, in canvas units (origin at the
// bottom-left, y up).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};  // in the parent's rectangle, [0, 1]
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;     // canvas units from the anchors to the pivot
  Vec2 sizeDelta{100, 100};  // canvas units added to the anchors' span
};

}  // namespace eng
