/*
 * Ties the names of the ambient, fog, sky and night light fields to their members.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(RenderSettings, "RenderSettings") {
  c.Field("ambientSkyColor", &RenderSettings::ambientSkyColor);
  c.Field("ambientGroundColor", &RenderSettings::ambientGroundColor);
  c.Field("fog", &RenderSettings::fog);
  c.Field("fogColor", &RenderSettings::fogColor);
  c.Field("fogStartDistance", &RenderSettings::fogStartDistance);
  c.Field("fogEndDistance", &RenderSettings::fogEndDistance);
  c.Field("skyZenithColor", &RenderSettings::skyZenithColor);
  c.Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
  // RenderSystem looks the settings up for each camera it draws, so a switch shows at the next
  // one, night-only lights included.
  c.Field("lightsOn", &RenderSettings::lightsOn);
  c.Field("windowLightColor", &RenderSettings::windowLightColor);
}

}  // namespace eng
