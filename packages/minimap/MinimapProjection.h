#pragma once
// Where a world position lands on a round minimap centred on the hero and turned with the
// camera, so that "up" on the map is the way the camera looks.
#include <vector>

#include "engine/core/Math.h"

namespace minimap {

struct MinimapPoint {
  eng::Vec2 position;   // map units: (0, 0) the centre, length 1 the rim; +y is the camera's forward
  bool inside = false;  // within the map's range (before any clamping to the rim)
};

struct MinimapView {
  eng::Vec3 center;        // world position at the map's centre (the hero)
  float cameraYaw = 0;     // degrees about y of the camera's forward; 0 looks along +z
  float worldRadius = 50;  // world units from the centre to the map's rim
};

// `clampToRim` pulls points outside the range onto the rim (for icons that always show).
MinimapPoint ProjectToMinimap(const MinimapView& view, const eng::Vec3& world, bool clampToRim = false);
// Map units of a ground point (world x, z), not clamped.
eng::Vec2 ProjectPlanToMinimap(const MinimapView& view, eng::Vec2 worldXZ);
// The part of a convex polygon inside a disc of `radius` about the origin (the disc taken as the
// 48-sided polygon inside it); empty when none of it is inside.
std::vector<eng::Vec2> ClipToDisc(const std::vector<eng::Vec2>& polygon, float radius);
// Angle in degrees (clockwise on the map, 0 = up) of a heading given as a world yaw.
float MinimapHeading(const MinimapView& view, float worldYaw);

}  // namespace minimap
