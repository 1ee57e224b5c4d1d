#pragma once
// What the on-screen touch controls (TouchStick, TouchLookArea, TouchButton) share: the lists of
// live controls, the element's rectangle on screen and the checks of where a touch landed.
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace eng {
class GameObject;
class UiSystem;
}  // namespace eng

namespace character {

// The element's rectangle in window pixels, or nullopt when it is not on a canvas of the
// active scene.
std::optional<eng::UiRect> TouchControlRect(eng::GameObject& element);

namespace touch {

template <class T>
std::vector<T*>& Live() {
  static std::vector<T*> list;
  return list;
}
template <class T>
void AddLive(T* c) {
  auto& l = Live<T>();
  if (std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
}
template <class T>
void RemoveLive(T* c) {
  auto& l = Live<T>();
  l.erase(std::remove(l.begin(), l.end(), c), l.end());
}

eng::UiSystem* Ui(eng::GameObject& g);
// Window pixels per canvas unit for the element's canvas.
float PixelsPerUnit(eng::GameObject& g);
// True when the interface's topmost target under `p` is `g` or one of its children, so a
// control only takes touches that really landed on it (not on a button drawn over it).
bool HitsSelf(eng::GameObject& g, eng::Vec2 p);

}  // namespace touch

}  // namespace character
