/*
 * Registers the colour and pointer flag shared by elements based on Graphic.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(Graphic, "Graphic") {
  c.Field("color", &Graphic::color);
  c.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace eng
