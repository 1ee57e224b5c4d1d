#pragma once
// An on-screen button that acts while it is held: the interface presses it when a finger (or
// the mouse) goes down on it and lets it go when that pointer lifts, and this button runs its
// press bindings at the first and its release bindings at the second. Driving controls
// (steer, accelerate, brake, handbrake) are such buttons; a plain Button clicks on release.
// Switched off or deactivated while held, it runs its release bindings, so nothing stays held.
#include <vector>

#include "engine/core/HandlerBinding.h"
#include "engine/ui/Selectable.h"

namespace traffic {

class HoldButton : public eng::Selectable {
 public:
  std::vector<eng::HandlerBinding> onPress;
  std::vector<eng::HandlerBinding> onRelease;

  void Update() override;
  void OnDisable() override;

  bool held() const { return held_; }

 private:
  void SetHeld(bool held);
  bool held_ = false;
};

}  // namespace traffic
