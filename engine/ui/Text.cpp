/*
 * Registers Text and its six own fields under string names, and gives each of the nine anchor
 * values a name as well.
 */
#include "engine/ui/Text.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Registry.h"

ENG_ENUM_NAMES(eng::TextAnchor, "a text anchor", {eng::TextAnchor::UpperLeft, "UpperLeft"},
               {eng::TextAnchor::UpperCenter, "UpperCenter"}, {eng::TextAnchor::UpperRight, "UpperRight"},
               {eng::TextAnchor::MiddleLeft, "MiddleLeft"}, {eng::TextAnchor::MiddleCenter, "MiddleCenter"},
               {eng::TextAnchor::MiddleRight, "MiddleRight"}, {eng::TextAnchor::LowerLeft, "LowerLeft"},
               {eng::TextAnchor::LowerCenter, "LowerCenter"}, {eng::TextAnchor::LowerRight, "LowerRight"});

namespace eng {

ENG_REGISTER_COMPONENT(Text, "Text") {
  // Names Graphic as the base, so the list below holds just the fields that Text itself declares.
  c.Base<Graphic>();
  c.Field("text", &Text::text);
  c.Field("fontSize", &Text::fontSize);
  c.Field("alignment", &Text::alignment);
  c.Field("bold", &Text::bold);
  c.Field("wrap", &Text::wrap);
  c.Field("shadow", &Text::shadow);
}

}  // namespace eng
