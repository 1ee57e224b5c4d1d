#pragma once
// A spinner that the demo scene's button and slider drive: it turns its object about y.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class Slider;
class Text;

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
