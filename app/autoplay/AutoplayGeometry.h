#pragma once
// Small angle and ground-plane helpers shared by the autoplay bot's parts.
#include <cmath>

#include "engine/core/Math.h"

namespace app {

constexpr float kPi = 3.14159265f;
constexpr float kRad2Deg = 180.0f / kPi;

// An angle in degrees brought into [-180, 180).
inline float WrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

// The point or direction on the ground plane (height dropped).
inline eng::Vec3 Flat(eng::Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace app
