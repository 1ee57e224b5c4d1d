/*
 * Stateless conversions from world space to the HUD: positions go through the camera's projection,
 * headings are worked out on the ground plane alone.
 */
#include "game/screens/HudPoint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace game {
using namespace eng;

std::optional<Vec2> HudPointOf(const Camera& camera, const Canvas& canvas, const Vec3& world) {
  Vec3 px = camera.WorldToScreenPoint(world);
  if (px.z <= 0) return std::nullopt;
  float w = static_cast<float>(camera.pixelWidth()), h = static_cast<float>(camera.pixelHeight());
  float scale = std::max(canvas.scaleFactor(), 1e-3f);
  // Moves the origin to the centre, flips y and undoes the canvas scale: at 1920x1080 and scale 2,
  // pixel (1440, 270) becomes (240, 135).
  return Vec2{(px.x - w * 0.5f) / scale, (h * 0.5f - px.y) / scale};
}

bool InCameraView(const Camera& camera, const Vec3& world) {
  Vec3 px = camera.WorldToScreenPoint(world);
  return px.z > 0 && px.x >= 0 && px.y >= 0 && px.x <= static_cast<float>(camera.pixelWidth()) &&
         px.y <= static_cast<float>(camera.pixelHeight());
}

float HeadingFromCamera(const Camera& camera, const Vec3& from, const Vec3& to) {
  Vec3 f = camera.transform().forward();
  float len = std::hypot(f.x, f.z);
  Vec2 ahead = len > 1e-4f ? Vec2{f.x / len, f.z / len} : Vec2{0, 1};  // a camera looking straight down: +z
  // Ahead turned a quarter clockwise seen from above: (0, 1) gives (1, 0), so a target towards +x
  // yields atan2(1, 0), pi/2.
  Vec2 right{ahead.y, -ahead.x};
  float dx = to.x - from.x, dz = to.z - from.z;
  return std::atan2(dx * right.x + dz * right.y, dx * ahead.x + dz * ahead.y);
}

}  // namespace game
