#pragma once
// The on-screen movement stick for the hero, built on interface elements. Like the look area
// and the hold buttons it reads the frame's pointer events from eng::Input itself, so it works
// the same for fingers, the mouse and scripted touches; the player input reader collects every
// live one by its action.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace character {

// A virtual thumb stick. A pointer that goes down on the stick's rectangle takes it; the
// stick's value is the pointer's offset from where it went down, as a fraction of `radius`
// (length at most 1; y up). A child object named "Knob" with a RectTransform is moved to
// show the offset.
class TouchStick : public eng::Component {
 public:
  float radius = 90;       // canvas units of travel for a full push
  float deadZone = 0.12f;  // fraction of the radius that reads as no push
  std::string action = "move";

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  eng::Vec2 value() const { return value_; }
  bool held() const { return pointer_ >= 0; }
  static const std::vector<TouchStick*>& All();

 private:
  void Release();
  int pointer_ = -1;
  eng::Vec2 origin_;  // window pixels where the pointer went down
  eng::Vec2 value_;
};

}  // namespace character
