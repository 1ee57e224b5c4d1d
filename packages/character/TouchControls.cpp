/*
 * Implements three on-screen controls: a stick, a drag area and a hold button. Each adds itself to
 * a list for its type while enabled, and All() exposes that list to readers. In Update each walks
 * the frame's pointer events, claims one pointer on a Down inside its rectangle and follows that
 * id until its Up; pointer_ is -1 while nothing is held. Disabling drops the pointer as well as
 * the list entry, so no input stays stuck.
 */
#include "packages/character/TouchControls.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace character {
using namespace eng;

namespace {

template <class T>
std::vector<T*>& Live() {
  // The static local gives one list per control type, created on first use.
  static std::vector<T*> list;
  return list;
}
template <class T>
void AddLive(T* c) {
  auto& l = Live<T>();
  // The search keeps a control from being listed twice if it is added again.
  if (std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
}
template <class T>
void RemoveLive(T* c) {
  auto& l = Live<T>();
  // Erasing keeps the remaining controls in the order they were enabled.
  l.erase(std::remove(l.begin(), l.end(), c), l.end());
}

UiSystem* Ui(GameObject& g) { return g.scene() ? g.scene()->GetSystem<UiSystem>() : nullptr; }

// Window pixels per canvas unit for the element's canvas.
float PixelsPerUnit(GameObject& g) {
  UiSystem* ui = Ui(g);
  if (!ui) return 1;
  std::optional<UiRect> screen = ui->ScreenRectOf(g);
  UiRect layout = LayoutRect(g);
  if (!screen || layout.w <= 0) return 1;
  // An element 100 units wide that covers 200 window pixels gives 2. The fallback of 1 treats
  // units as pixels when there is no canvas rectangle or the layout has no width.
  return screen->w / layout.w;
}

// True when the interface's topmost target under `p` is `g` or one of its children, so a
// control only takes touches that really landed on it (not on a button drawn over it).
bool HitsSelf(GameObject& g, Vec2 p) {
  UiSystem* ui = Ui(g);
  if (!ui) return false;
  GameObject* hit = ui->HitTest(p);
  // Climbs from the hit object through its parents, so a touch on a child, such as the stick's
  // knob, counts as a touch on the control.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &g) return true;
  return false;
}

}  // namespace

std::optional<UiRect> TouchControlRect(GameObject& element) {
  UiSystem* ui = Ui(element);
  if (!ui) return std::nullopt;
  return ui->ScreenRectOf(element);
}

// TouchStick ----------------------------------------------------------------------------

const std::vector<TouchStick*>& TouchStick::All() { return Live<TouchStick>(); }
void TouchStick::OnEnable() { AddLive(this); }
void TouchStick::OnDisable() {
  // Clears the value and centres the knob, so a stick disabled mid-push does not keep reporting
  // movement.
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
    // Only a free stick takes a pointer; a second finger's Down is skipped by the id test below.
    if (pointer_ < 0 && e.phase == PointerPhase::Down) {
      std::optional<UiRect> r = TouchControlRect(gameObject());
      if (r && r->Contains(e.position) && HitsSelf(gameObject(), e.position)) {
        pointer_ = e.id;
        origin_ = r->center();  // the stick's centre: pushing from the rim moves at once
      }
    }
    // The claiming Down passes this test too, so the stick has a value in the same frame as the
    // touch.
    if (e.id != pointer_) continue;
    if (e.phase == PointerPhase::Up) {
      Release();
      continue;
    }
    float ppu = PixelsPerUnit(gameObject());
    Vec2 off = e.position - origin_;
    // Dividing by the radius in pixels makes the value independent of canvas scale: with radius 90
    // and 2 pixels per unit, 90 pixels to the right gives x = 0.5.
    Vec2 v{off.x / (radius * ppu), -off.y / (radius * ppu)};  // window y grows downwards
    float len = v.Length();
    // Limits the length, not each axis, so a diagonal push is no stronger than a straight one and
    // keeps its direction.
    if (len > 1) v = v / len, len = 1;
    // Values beyond the dead zone are not rescaled: with 0.12, the output jumps from 0 to 0.12 at
    // its edge.
    if (len < deadZone) v = {};
    value_ = v;
    // The knob is placed from the limited value, so it stays within the radius and rests at the
    // centre inside the dead zone.
    if (Transform* knob = transform().Find("Knob"))
      if (auto* rt = knob->gameObject().GetComponent<RectTransform>())
        rt->anchoredPosition = Vec2{v.x, v.y} * radius;
  }
}

// TouchLookArea --------------------------------------------------------------------------

const std::vector<TouchLookArea*>& TouchLookArea::All() { return Live<TouchLookArea>(); }
void TouchLookArea::OnEnable() { AddLive(this); }
void TouchLookArea::OnDisable() {
  pointer_ = -1;
  delta_ = {};
  RemoveLive(this);
}

void TouchLookArea::Update() {
  // Reset every frame, so a finger held still turns nothing.
  delta_ = {};
  for (const PointerEvent& e : Input::PointerEvents()) {
    // Pointer id 0 is left out, and so is any pointer an interface element has consumed.
    if (pointer_ < 0 && e.phase == PointerPhase::Down && e.id != 0 && !Input::IsPointerConsumed(e.id)) {
      std::optional<UiRect> r = TouchControlRect(gameObject());
      if (r && r->Contains(e.position)) {
        pointer_ = e.id;
        last_ = e.position;
      }
      continue;
    }
    if (e.id != pointer_) continue;
    Vec2 d = e.position - last_;
    last_ = e.position;
    // Several moves in one frame add up: 10 and then 6 pixels at sensitivity 0.25 make 4 degrees.
    delta_ += Vec2{d.x, d.y} * sensitivity;
    // Released only after the movement is added, so the last bit of the drag counts.
    if (e.phase == PointerPhase::Up) pointer_ = -1;
  }
}

// TouchButton ---------------------------------------------------------------------------

const std::vector<TouchButton*>& TouchButton::All() { return Live<TouchButton>(); }
void TouchButton::OnEnable() { AddLive(this); }
void TouchButton::OnDisable() {
  // Restores the image only if a hold is being cut short.
  if (pointer_ >= 0) Tint(false);
  pointer_ = -1;
  RemoveLive(this);
}

void TouchButton::Tint(bool held) {
  Image* img = gameObject().GetComponent<Image>();
  if (!img) return;
  if (held) {
    // Must be read before the held colour overwrites it, or the release would restore the tint.
    restColor_ = img->color;
    img->color = heldTint;
  } else if (restColor_) {
    img->color = *restColor_;
    restColor_.reset();
  }
}

void TouchButton::Update() {
  // Refreshed even without events, so pressedThisFrame() turns false on the next Update after a
  // press.
  currentFrame_ = Time::frameCount();
  for (const PointerEvent& e : Input::PointerEvents()) {
    if (pointer_ < 0 && e.phase == PointerPhase::Down) {
      std::optional<UiRect> r = TouchControlRect(gameObject());
      if (r && r->Contains(e.position) && HitsSelf(gameObject(), e.position)) {
        pointer_ = e.id;
        pressedFrame_ = currentFrame_;
        Tint(true);
      }
      continue;
    }
    // Matching the id means that lifting another finger does not end the hold.
    if (e.id == pointer_ && e.phase == PointerPhase::Up) {
      pointer_ = -1;
      Tint(false);
    }
  }
}

ENG_REGISTER_COMPONENT(TouchStick, "TouchStick") {
  c.Field("radius", &TouchStick::radius);
  c.Field("deadZone", &TouchStick::deadZone);
  c.Field("action", &TouchStick::action);
  c.ReadOnly("value", [](const TouchStick& s) { return Json::array({s.value().x, s.value().y}); });
}
ENG_REGISTER_COMPONENT(TouchLookArea, "TouchLookArea") { c.Field("sensitivity", &TouchLookArea::sensitivity); }
ENG_REGISTER_COMPONENT(TouchButton, "TouchButton") {
  c.Field("action", &TouchButton::action);
  c.Field("heldTint", &TouchButton::heldTint);
  c.ReadOnly("held", [](const TouchButton& b) { return Json(b.held()); });
}

}  // namespace character
