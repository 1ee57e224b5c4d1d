#pragma once
// Lights: a directional sun (and a few point lights); the scene-wide look is in RenderSettings.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class LightType { Directional, Point };

class Light : public Component {
 public:
  LightType type = LightType::Directional;  // a directional light shines along its +z
  Color color{1, 0.96f, 0.88f, 1};
  float intensity = 1;
  float range = 10;     // point lights, world units
  bool shadows = true;  // the sun casts shadows over the area in front of the camera
  bool nightOnly = false;  // shines only while the scene's lights are on (RenderSettings::lightsOn): headlights
};

}  // namespace eng
