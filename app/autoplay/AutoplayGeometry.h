#pragma once
// The angle helpers the autoplay bot's parts share: the engine's, and a wrap into [-180, 180).
#include <cmath>

#include "engine/core/Math.h"

namespace app {

using eng::Flat;
using eng::kPi;
using eng::kRad2Deg;

// An angle in degrees brought into [-180, 180).
inline float WrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

}  // namespace app
