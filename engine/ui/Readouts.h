#pragma once
// Small interface components: a readout of the renderer's figures, and a spinner that the demo
// scene's button and slider drive (it turns its object about y).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Ui.h"

namespace eng {

// On a Text: shows the last frame's draw calls, triangles and static batches.
class RenderStatsText : public Component {
 public:
  void Update() override;
};

class Spinner : public Component {
 public:
  float degreesPerSecond = 45;
  bool spinning = true;
  Ref<Slider> speedSlider;  // SpeedFromSlider() reads it
  Ref<Text> label;          // shows the state after each change

  void Update() override;
  void Toggle();
  void SpeedFromSlider();

 private:
  void ShowState();
};

}  // namespace eng
