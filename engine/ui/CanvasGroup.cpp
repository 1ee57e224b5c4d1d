/*
 * Registers the group's alpha and its two flags as fields under their own names.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup") {
  c.Field("alpha", &CanvasGroup::alpha);
  c.Field("interactable", &CanvasGroup::interactable);
  c.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace eng
