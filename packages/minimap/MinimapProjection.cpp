#include "packages/minimap/MinimapProjection.h"

#include <cmath>

namespace minimap {
using namespace eng;

MinimapPoint ProjectToMinimap(const MinimapView& view, const Vec3& world, bool clampToRim) {
  float dx = world.x - view.center.x, dz = world.z - view.center.z;
  // Turn the offset by minus the camera's yaw: the camera's forward becomes map up (+y) and its
  // right becomes map right (+x).
  float yaw = view.cameraYaw * kDeg2Rad;
  float c = std::cos(yaw), s = std::sin(yaw);
  float right = dx * c - dz * s;
  float forward = dx * s + dz * c;
  float r = view.worldRadius > 0 ? view.worldRadius : 1.0f;
  MinimapPoint p{{right / r, forward / r}, false};
  float len = p.position.Length();
  p.inside = len <= 1.0f;
  if (!p.inside && clampToRim) p.position = {p.position.x / len, p.position.y / len};
  return p;
}

float MinimapHeading(const MinimapView& view, float worldYaw) {
  float a = std::fmod(worldYaw - view.cameraYaw, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

}  // namespace minimap
