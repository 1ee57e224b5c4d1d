#pragma once
// The builder's own random stream (a PCG32 generator), seeded per build so that the same seed
// gives the same city whatever else the engine's global stream has done.
#include <cstdint>

namespace city {

class BuildRandom {
 public:
  explicit BuildRandom(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextUInt();
  // Real in [0, 1).
  float NextFloat() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }
  // Integer in [minInclusive, maxInclusive]; minInclusive when the range is empty.
  int Range(int minInclusive, int maxInclusive);

 private:
  uint64_t state_ = 0, inc_ = 1;
};

}  // namespace city
