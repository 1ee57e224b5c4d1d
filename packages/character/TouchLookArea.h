#pragma once
// On-screen look input for the hero; the player input reader collects every live one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace character {

// A screen area that turns finger drags into look input. It takes only pointers that no
// interface element consumed (a button over the area keeps its touch) and never the mouse,
// which looks with its right button through the input reader.
class TouchLookArea : public eng::Component {
 public:
  float sensitivity = 0.25f;  // degrees of camera turn per window pixel dragged

  void OnDisable() override;
  void Update() override;
  void OnEnable() override;

  // Degrees of yaw (x) and pitch (y, positive looks down) dragged this frame.
  eng::Vec2 delta() const { return delta_; }
  static const std::vector<TouchLookArea*>& All();

 private:
  int pointer_ = -1;
  eng::Vec2 last_;
  eng::Vec2 delta_;
};

}  // namespace character
