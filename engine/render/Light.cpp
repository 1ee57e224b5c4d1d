/*
 * Connects Light to scene data by giving its two types their text names and registering its fields
 * under the keys that scenes use.
 */
#include "engine/render/Light.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Registry.h"

ENG_ENUM_NAMES(eng::LightType, "a light type", {eng::LightType::Directional, "Directional"},
               {eng::LightType::Point, "Point"});

namespace eng {

ENG_REGISTER_COMPONENT(Light, "Light") {
  c.Field("lightType", &Light::type);
  c.Field("color", &Light::color);
  c.Field("intensity", &Light::intensity);
  c.Field("range", &Light::range);
  c.Field("shadows", &Light::shadows);
  c.Field("nightOnly", &Light::nightOnly);
}

}  // namespace eng
