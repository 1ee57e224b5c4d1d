#pragma once
// The scene-wide look: ambient light from sky and ground, distance fog and the sky gradient.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// One per scene (the first enabled one counts); defaults give a clear day.
class RenderSettings : public Component {
 public:
  Color ambientSkyColor{0.52f, 0.58f, 0.68f, 1};
  Color ambientGroundColor{0.28f, 0.26f, 0.24f, 1};
  bool fog = true;
  Color fogColor{0.72f, 0.8f, 0.9f, 1};
  float fogStartDistance = 40;
  float fogEndDistance = 220;
  Color skyZenithColor{0.26f, 0.48f, 0.82f, 1};
  Color skyHorizonColor{0.75f, 0.84f, 0.93f, 1};
  // Dusk and night: windows marked in the facade atlas light up in windowLightColor, materials
  // with an emission glow (lamp heads, headlights) and night-only lights (Light::nightOnly) shine.
  bool lightsOn = false;
  Color windowLightColor{0.86f, 0.66f, 0.38f, 1};
};

}  // namespace eng
