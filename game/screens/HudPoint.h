#pragma once
// Where things land on a HUD canvas: world points through the main camera, and headings
// relative to the way the camera looks, in canvas units from the canvas centre (y up), the
// space the HUD's shape layers draw in.
#include <optional>

#include "engine/core/Math.h"

namespace eng {
class Camera;
class Canvas;
}  // namespace eng

namespace game {

// The canvas point of a world point, or nullopt when it lies behind the camera.
std::optional<eng::Vec2> HudPointOf(const eng::Camera& camera, const eng::Canvas& canvas, const eng::Vec3& world);
// Whether a world point is in front of the camera and inside its picture.
bool InCameraView(const eng::Camera& camera, const eng::Vec3& world);
// Radians clockwise from straight ahead (0) of the direction from `from` to `to` on the ground,
// as seen by the camera: pi/2 to the right, pi behind.
float HeadingFromCamera(const eng::Camera& camera, const eng::Vec3& from, const eng::Vec3& to);

}  // namespace game
