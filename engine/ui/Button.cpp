/*
 * Registers the button's click bindings and runs them in list order on Click().
 */
#include "engine/ui/Button.h"

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(Button, "Button") {
  c.Base<Selectable>();
  c.Field("onClick", &Button::onClick);
}

void Button::Click() {
  for (const HandlerBinding& b : onClick) b.Invoke();
}

}  // namespace eng
