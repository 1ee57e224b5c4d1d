/*
 * Turns an ear, a sound's position and two distances into a gain and a pan, keeping no state
 * between calls.
 */
#include "engine/audio/SoundPlacement.h"

#include <algorithm>

namespace eng {
namespace {
constexpr float kPanWidth = 0.8f;       // the pan of a sound straight to one side
constexpr float kCentredWithin = 1.0f;  // world units
}  // namespace

SoundPlacement PlaceSound(const Ear& ear, const Vec3& at, float minDistance, float maxDistance) {
  const float near = std::max(0.01f, minDistance);
  const float far = std::max(near, maxDistance);
  const Vec3 offset = at - ear.position;
  const float distance = offset.Length();
  SoundPlacement p;
  if (distance >= far) return {0, 0};
  if (distance > near) {
    // With near 1 and far 9 the fade starts at 7: at distance 8 it is 0.5, so the gain is 1 / 8 *
    // 0.5 = 0.0625. Equal near and far never get here, so nothing is divided by zero.
    float fadeFrom = far - 0.25f * (far - near);
    float fade = distance > fadeFrom ? (far - distance) / (far - fadeFrom) : 1.0f;
    p.gain = near / distance * fade;
  }
  if (distance > 1e-4f) {
    float side = Dot(offset, ear.right) / distance;
    p.pan = Clamp(side, -1.0f, 1.0f) * kPanWidth * std::min(1.0f, distance / kCentredWithin);
  }
  return p;
}

}  // namespace eng
