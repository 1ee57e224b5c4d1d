#include "game/screens/BaseMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/CanvasGroup.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(BaseMenu, "BaseMenu") {
  c.Field("fadeSpeed", &BaseMenu::fadeSpeed);
  c.Field("menuCG", &BaseMenu::menuCG);
  c.Handler("Show", &BaseMenu::Show);
  c.Handler("Hide", &BaseMenu::Hide);
  c.Handler("ShowActions", &BaseMenu::ShowActions);
}

void BaseMenu::Start() { menuCG = gameObject().GetComponent<CanvasGroup>(); }

void BaseMenu::Show() { FadeTo(1.0f, true); }

void BaseMenu::Hide() {
  menuCG->blocksRaycasts = false;
  FadeTo(0.0f, false);
}

void BaseMenu::ShowActions() { menuCG->blocksRaycasts = true; }

// One fade at a time: a new Show or Hide replaces the fade in progress (and its completion), so a
// screen hidden while still fading in never starts taking touches afterwards.
void BaseMenu::FadeTo(float alpha, bool thenShowActions) {
  Ref<CanvasGroup> group = menuCG;
  group.Follow();
  fade_.Kill();
  fade_ = Tween::To(
      *this, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, fadeSpeed);
  fade_.SetRealTime();
  if (thenShowActions) {
    Ref<BaseMenu> self(this);
    fade_.OnComplete([self] {
      if (self) self->ShowActions();  // through the virtual slot: the loading screen loads here
    });
  }
}

}  // namespace game
