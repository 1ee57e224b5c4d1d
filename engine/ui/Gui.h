#pragma once
// Immediate-mode overlay drawing from OnGUI: what is asked for in a frame is drawn at the end
// of that frame's interface pass, on top of every canvas, and then forgotten.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiRect.h"

namespace eng {

class Gui {
 public:
  // `rect` in window pixels, origin top-left.
  static void Label(const UiRect& rect, const std::string& text, const Color& color = Color::White(),
                    float fontSize = 18, TextAnchor alignment = TextAnchor::UpperLeft);
  static void Box(const UiRect& rect, const Color& color);
};

}  // namespace eng
