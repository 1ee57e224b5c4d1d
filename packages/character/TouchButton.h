#pragma once
// An on-screen hold button for the hero; the player input reader collects every live one by
// its action.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace character {

// A button that is held while a pointer that went down on it stays down (the interface's own
// Button clicks on release, which is wrong for a trigger). `action` names what it does for
// the input reader: "fire", "jump", "run", "next", "previous", "reload".
class TouchButton : public eng::Component {
 public:
  std::string action = "fire";
  eng::Color heldTint{1, 1, 1, 0.9f};  // image colour while held (the rest colour is remembered)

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
  std::optional<eng::Color> restColor_;
};

}  // namespace character
