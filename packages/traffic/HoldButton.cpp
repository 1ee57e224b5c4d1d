/*
 * Turns the polled pressed state into two edges: Update asks again each frame, and SetHeld runs
 * bindings only when the answer changes.
 */
#include "packages/traffic/HoldButton.h"

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/ui/Selectable.h"

namespace traffic {

void HoldButton::Update() { SetHeld(pressed() && IsInteractable()); }

void HoldButton::OnDisable() { SetHeld(false); }

void HoldButton::SetHeld(bool held) {
  if (held == held_) return;
  // Stored before the bindings run, so one that reads held() gets the new state.
  held_ = held;
  for (const eng::HandlerBinding& b : held ? onPress : onRelease) b.Invoke();
}

ENG_REGISTER_COMPONENT(HoldButton, "HoldButton") {
  c.Base<eng::Selectable>();
  c.Field("onPress", &HoldButton::onPress);
  c.Field("onRelease", &HoldButton::onRelease);
  c.ReadOnly("held", [](const HoldButton& b) { return eng::Json(b.held()); });
}

}  // namespace traffic
