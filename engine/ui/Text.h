#pragma once
// A line or paragraph of interface text; it lets pointer input through unless asked.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 28;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  bool shadow = false;  // soft drop shadow for text over the 3D view
};

}  // namespace eng
