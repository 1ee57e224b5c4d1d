#include "packages/minimap/MinimapProjection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace minimap {
using namespace eng;

Vec2 ProjectPlanToMinimap(const MinimapView& view, Vec2 worldXZ) {
  float dx = worldXZ.x - view.center.x, dz = worldXZ.y - view.center.z;
  // Turn the offset by minus the camera's yaw: the camera's forward becomes map up (+y) and its
  // right becomes map right (+x).
  float yaw = view.cameraYaw * kDeg2Rad;
  float c = std::cos(yaw), s = std::sin(yaw);
  float right = dx * c - dz * s;
  float forward = dx * s + dz * c;
  float r = view.worldRadius > 0 ? view.worldRadius : 1.0f;
  return {right / r, forward / r};
}

MinimapPoint ProjectToMinimap(const MinimapView& view, const Vec3& world, bool clampToRim) {
  MinimapPoint p{ProjectPlanToMinimap(view, {world.x, world.z}), false};
  float len = p.position.Length();
  p.inside = len <= 1.0f;
  if (!p.inside && clampToRim) p.position = {p.position.x / len, p.position.y / len};
  return p;
}

std::vector<Vec2> ClipToDisc(const std::vector<Vec2>& polygon, float radius) {
  constexpr int kSides = 48;
  static const auto kNormals = [] {
    std::array<Vec2, kSides> n;
    for (int i = 0; i < kSides; ++i) {
      float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / kSides;
      n[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
    }
    return n;
  }();
  // The polygon's corners lie on the circle, so nothing is left beyond the rim.
  const float edge = radius * std::cos(kPi / kSides);
  std::vector<Vec2> in = polygon, out;
  for (const Vec2& n : kNormals) {
    auto side = [&](Vec2 p) { return p.x * n.x + p.y * n.y - edge; };  // > 0 outside
    // A patch near the rim crosses only a few of the sides: the others cut nothing.
    if (std::none_of(in.begin(), in.end(), [&](Vec2 p) { return side(p) > 0; })) continue;
    out.clear();
    for (size_t k = 0; k < in.size(); ++k) {
      Vec2 a0 = in[k], b0 = in[(k + 1) % in.size()];
      float da = side(a0), db = side(b0);
      if (da <= 0) out.push_back(a0);
      if ((da <= 0) != (db <= 0)) {
        float t = da / (da - db);
        out.push_back({a0.x + (b0.x - a0.x) * t, a0.y + (b0.y - a0.y) * t});
      }
    }
    in.swap(out);
    if (in.size() < 3) return {};
  }
  return in;
}

float MinimapHeading(const MinimapView& view, float worldYaw) {
  float a = std::fmod(worldYaw - view.cameraYaw, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

}  // namespace minimap
