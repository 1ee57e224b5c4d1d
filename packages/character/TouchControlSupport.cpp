#include "packages/character/TouchControlSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace character {
using namespace eng;

namespace touch {

UiSystem* Ui(GameObject& g) { return g.scene() ? g.scene()->GetSystem<UiSystem>() : nullptr; }

// Window pixels per canvas unit for the element's canvas.
float PixelsPerUnit(GameObject& g) {
  UiSystem* ui = Ui(g);
  if (!ui) return 1;
  std::optional<UiRect> screen = ui->ScreenRectOf(g);
  UiRect layout = LayoutRect(g);
  if (!screen || layout.w <= 0) return 1;
  return screen->w / layout.w;
}

// True when the interface's topmost target under `p` is `g` or one of its children, so a
// control only takes touches that really landed on it (not on a button drawn over it).
bool HitsSelf(GameObject& g, Vec2 p) {
  UiSystem* ui = Ui(g);
  if (!ui) return false;
  GameObject* hit = ui->HitTest(p);
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &g) return true;
  return false;
}

}  // namespace touch

std::optional<UiRect> TouchControlRect(GameObject& element) {
  UiSystem* ui = touch::Ui(element);
  if (!ui) return std::nullopt;
  return ui->ScreenRectOf(element);
}

}  // namespace character
