#pragma once
// Which point lights a camera pass shades with. The lit program takes a few point lights; a city
// at night holds dozens (every car's headlights), so each pass takes those whose pool reaches
// into its view and comes nearest to the camera, whatever their order in the scene.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Frustum.h"

namespace eng {

constexpr int kMaxPointLights = 4;  // what the lit program's arrays hold

struct PointLightSource {
  Vec3 position;
  float range = 10;  // world units: the pool ends there
  Color color;       // times the intensity
};

// Indices into `lights` of at most kMaxPointLights of them, nearest first: a light counts when
// its pool (a sphere of its range) reaches into `view` and lies within `reach` of `eye`, and is
// ranked by how close its pool comes to `eye`. One pass over the lights, no allocation.
struct PointLightPick {
  int index[kMaxPointLights] = {};
  int count = 0;
};
PointLightPick PickPointLights(const std::vector<PointLightSource>& lights, const Vec3& eye, const Frustum& view,
                               float reach);

}  // namespace eng
