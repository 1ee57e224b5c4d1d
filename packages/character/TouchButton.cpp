/*
 * Turns pointer events into a hold button that belongs to one pointer at a time. Update claims a
 * pointer on its Down and frees it on the Up with the same id, while Tint swaps the image colour
 * to match. Enabled buttons sit in a shared list that All() returns.
 */
#include "packages/character/TouchButton.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "packages/character/TouchControlSupport.h"

namespace character {
using namespace eng;
using namespace touch;

const std::vector<TouchButton*>& TouchButton::All() { return Live<TouchButton>(); }
void TouchButton::OnEnable() { AddLive(this); }
void TouchButton::OnDisable() {
  // Disabling mid-hold has to restore the colour here, because Update would not see the Up.
  if (pointer_ >= 0) Tint(false);
  pointer_ = -1;
  RemoveLive(this);
}

void TouchButton::Tint(bool held) {
  Image* img = gameObject().GetComponent<Image>();
  if (!img) return;
  if (held) {
    // The rest colour is read at each press, so a colour changed between holds is kept.
    restColor_ = img->color;
    img->color = heldTint;
  } else if (restColor_) {
    img->color = *restColor_;
    restColor_.reset();
  }
}

void TouchButton::Update() {
  currentFrame_ = Time::frameCount();
  for (const PointerEvent& e : Input::PointerEvents()) {
    if (pointer_ < 0 && e.phase == PointerPhase::Down) {
      std::optional<UiRect> r = TouchControlRect(gameObject());
      if (r && r->Contains(e.position) && HitsSelf(gameObject(), e.position)) {
        pointer_ = e.id;
        // Down and Up within one frame leave held() false, but pressedThisFrame() still reports
        // the tap.
        pressedFrame_ = currentFrame_;
        Tint(true);
      }
      continue;
    }
    if (e.id == pointer_ && e.phase == PointerPhase::Up) {
      pointer_ = -1;
      Tint(false);
    }
  }
}

ENG_REGISTER_COMPONENT(TouchButton, "TouchButton") {
  c.Field("action", &TouchButton::action);
  c.Field("heldTint", &TouchButton::heldTint);
  c.ReadOnly("held", [](const TouchButton& b) { return Json(b.held()); });
}

}  // namespace character
