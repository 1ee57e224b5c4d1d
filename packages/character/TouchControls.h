#pragma once
// On-screen touch controls for the hero, built on interface elements: a movement stick, a
// look area and hold buttons (fire, jump, run, weapon switch, reload). Each control reads the
// frame's pointer events from eng::Input itself, so it works the same for fingers, the mouse
// and scripted touches. The player input reader collects every live control by its action.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace eng {
class UiSystem;
struct UiRect;
}  // namespace eng

namespace character {
using namespace eng;

// A virtual thumb stick. A pointer that goes down on the stick's rectangle takes it; the
// stick's value is the pointer's offset from where it went down, as a fraction of `radius`
// (length at most 1; y up). A child object named "Knob" with a RectTransform is moved to
// show the offset.
class TouchStick : public Component {
 public:
  float radius = 90;      // canvas units of travel for a full push
  float deadZone = 0.12f;  // fraction of the radius that reads as no push
  std::string action = "move";

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  Vec2 value() const { return value_; }
  bool held() const { return pointer_ >= 0; }
  static const std::vector<TouchStick*>& All();

 private:
  void Release();
  int pointer_ = -1;
  Vec2 origin_;  // window pixels where the pointer went down
  Vec2 value_;
};

// A screen area that turns finger drags into look input. It takes only pointers that no
// interface element consumed (a button over the area keeps its touch) and never the mouse,
// which looks with its right button through the input reader.
class TouchLookArea : public Component {
 public:
  float sensitivity = 0.25f;  // degrees of camera turn per window pixel dragged

  void OnDisable() override;
  void Update() override;
  void OnEnable() override;

  // Degrees of yaw (x) and pitch (y, positive looks down) dragged this frame.
  Vec2 delta() const { return delta_; }
  static const std::vector<TouchLookArea*>& All();

 private:
  int pointer_ = -1;
  Vec2 last_;
  Vec2 delta_;
};

// A button that is held while a pointer that went down on it stays down (the interface's own
// Button clicks on release, which is wrong for a trigger). `action` names what it does for
// the input reader: "fire", "jump", "run", "next", "previous", "reload".
class TouchButton : public Component {
 public:
  std::string action = "fire";
  Color heldTint{1, 1, 1, 0.9f};  // image colour while held (the rest colour is remembered)

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  bool held() const { return pointer_ >= 0; }
  bool pressedThisFrame() const { return pressedFrame_ == currentFrame_; }
  static const std::vector<TouchButton*>& All();

 private:
  void Tint(bool held);
  int pointer_ = -1;
  long long pressedFrame_ = -1;
  long long currentFrame_ = 0;
  std::optional<Color> restColor_;
};

// The element's rectangle in window pixels, or nullopt when it is not on a canvas of the
// active scene.
std::optional<UiRect> TouchControlRect(GameObject& element);

}  // namespace character
