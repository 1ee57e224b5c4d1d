#include "packages/minimap/MinimapIcon.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace minimap {
using namespace eng;

ENG_REGISTER_COMPONENT(MinimapIcon, "MinimapIcon") {
  c.Field("color", &MinimapIcon::color);
  c.Field("shape", &MinimapIcon::shape);
  c.Field("size", &MinimapIcon::size);
  c.Field("order", &MinimapIcon::order);
  c.Field("visible", &MinimapIcon::visible);
  c.Field("turnWithObject", &MinimapIcon::turnWithObject);
  c.Field("clampToEdge", &MinimapIcon::clampToEdge);
}

namespace {
std::vector<MinimapIcon*>& Icons() {
  static std::vector<MinimapIcon*> icons;
  return icons;
}
}  // namespace

// Icons join the registry when created (also on inactive objects, which are created when they
// are first activated) and leave it when destroyed, so it never holds a dead icon.
void MinimapIcon::Awake() { Icons().push_back(this); }

void MinimapIcon::OnDestroy() { std::erase(Icons(), this); }

void MinimapIcon::Show(GameObject& o) {
  for (MinimapIcon* i : o.GetComponentsInChildren<MinimapIcon>(true)) i->Show();
}

void MinimapIcon::Hide(GameObject& o) {
  for (MinimapIcon* i : o.GetComponentsInChildren<MinimapIcon>(true)) i->Hide();
}

void MinimapIcon::RemoveIcon(GameObject& o) {
  for (MinimapIcon* i : o.GetComponentsInChildren<MinimapIcon>(true)) {
    if (o.scene()) o.scene()->DestroyImmediate(*i);
    else i->Hide();  // a template's prototype: nothing is drawn from it anyway
  }
}

const std::vector<MinimapIcon*>& MinimapIcon::AllIcons() { return Icons(); }

std::vector<MinimapIcon*> MinimapIcon::VisibleIcons() {
  std::vector<MinimapIcon*> out;
  for (MinimapIcon* i : Icons())
    if (i->IsShown()) out.push_back(i);
  return out;
}

}  // namespace minimap
