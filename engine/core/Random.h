#pragma once
// The game's one seeded random stream. Same seed, same sequence, on every machine.
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Real in [minInclusive, maxInclusive], both ends reachable.
  static float Range(float minInclusive, float maxInclusive);
  static float value() { return Range(0.0f, 1.0f); }
  static Vec3 onUnitSphere();
  static Vec3 insideUnitSphere();
  static Vec2 insideUnitCircle();

 private:
  static uint64_t NextBits();
};

}  // namespace eng
