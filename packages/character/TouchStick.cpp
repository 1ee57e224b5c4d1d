/*
 * Turns one pointer's position into a movement vector of length at most 1. Update claims a pointer
 * on a Down inside the stick, measures its offset from the rectangle's centre and moves the
 * optional knob to match. Release returns value and knob to rest, both on the pointer's Up and
 * when the stick is disabled.
 */
#include "packages/character/TouchStick.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRect.h"
#include "packages/character/TouchControlSupport.h"

namespace character {
using namespace eng;
using namespace touch;

const std::vector<TouchStick*>& TouchStick::All() { return Live<TouchStick>(); }
void TouchStick::OnEnable() { AddLive(this); }
void TouchStick::OnDisable() {
  Release();
  RemoveLive(this);
}

void TouchStick::Release() {
  pointer_ = -1;
  value_ = {};
  if (Transform* knob = transform().Find("Knob"))
    if (auto* rt = knob->gameObject().GetComponent<RectTransform>()) rt->anchoredPosition = {};
}

void TouchStick::Update() {
  for (const PointerEvent& e : Input::PointerEvents()) {
    if (pointer_ < 0 && e.phase == PointerPhase::Down) {
      std::optional<UiRect> r = TouchControlRect(gameObject());
      // The rectangle test comes first; HitsSelf then rejects touches on an element drawn over the
      // stick.
      if (r && r->Contains(e.position) && HitsSelf(gameObject(), e.position)) {
        pointer_ = e.id;
        origin_ = r->center();  // the stick's centre: pushing from the rim moves at once
      }
    }
    if (e.id != pointer_) continue;
    if (e.phase == PointerPhase::Up) {
      Release();
      continue;
    }
    // Read on each event, so a canvas that changes size during a push still scales correctly.
    float ppu = PixelsPerUnit(gameObject());
    Vec2 off = e.position - origin_;
    Vec2 v{off.x / (radius * ppu), -off.y / (radius * ppu)};  // window y grows downwards
    float len = v.Length();
    // An offset of (3, 4) radii has length 5 and becomes (0.6, 0.8): full strength, same
    // direction.
    if (len > 1) v = v / len, len = 1;
    if (len < deadZone) v = {};
    value_ = v;
    // The knob's position is in canvas units, hence the plain radius without the pixel factor.
    if (Transform* knob = transform().Find("Knob"))
      if (auto* rt = knob->gameObject().GetComponent<RectTransform>()) rt->anchoredPosition = Vec2{v.x, v.y} * radius;
  }
}

ENG_REGISTER_COMPONENT(TouchStick, "TouchStick") {
  c.Field("radius", &TouchStick::radius);
  c.Field("deadZone", &TouchStick::deadZone);
  c.Field("action", &TouchStick::action);
  c.ReadOnly("value", [](const TouchStick& s) { return Json::array({s.value().x, s.value().y}); });
}

}  // namespace character
