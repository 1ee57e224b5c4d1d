/*
 * Registers the flag and state colours, and combines the flag with the groups' answer.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Registry.h"
#include "engine/ui/UiSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(Selectable, "Selectable") {
  c.Field("interactable", &Selectable::interactable);
  c.Field("normalColor", &Selectable::normalColor);
  c.Field("pressedColor", &Selectable::pressedColor);
  c.Field("disabledColor", &Selectable::disabledColor);
}

// A false own flag settles it without asking the groups.
bool Selectable::IsInteractable() const { return interactable && GroupInteractable(gameObject()); }

}  // namespace eng
