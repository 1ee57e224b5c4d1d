#pragma once
// A developer aid: HUDFPS shows the average frame rate on its UI text, refreshed every
// `updateInterval`.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class HUDFPS : public eng::Component {
 public:
  float updateInterval = 0.5f;  // seconds between two refreshes of the readout
  eng::Ref<eng::Text> text;               // the readout: the text on this object, found on the first frame
  float accum = 0.0f;           // sum of the per-frame rates since the last refresh
  int frames = 0;               // frames summed in accum
  float timeleft = 0.0f;        // seconds until the next refresh

  void Start() override;
  // The mean of the per-frame rates (in real frames per second) over the interval. While the
  // game is paused (time scale 0) frames count with their real frame time, so the readout goes on
  // showing how fast the game draws instead of stopping or dividing by zero.
  void Update() override;
};

// "59.87 FPS": the average with two decimals.
std::string FormatFps(float average);

}  // namespace game
