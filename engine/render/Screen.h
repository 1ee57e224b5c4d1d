#pragma once
// Size of the screen the game draws to: the device's surface, or the configured window size
// when nothing is drawn.
namespace eng {

class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace eng
