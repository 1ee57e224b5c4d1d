/*
 * Steps a 64-bit state that yields 32-bit draws; the seed fixes the sequence, so a result also
 * depends on how many draws came before it.
 */
#include "packages/city/BuildRandom.h"

namespace city {

void BuildRandom::Seed(uint64_t seed) {
  state_ = 0;
  // The generator needs an odd increment for its full period.
  inc_ = (seed << 1u) | 1u;
  NextUInt();
  state_ += 0x853c49e6748fea9bULL + seed;
  NextUInt();
}

uint32_t BuildRandom::NextUInt() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int BuildRandom::Range(int minInclusive, int maxInclusive) {
  // An empty or one-value range returns without using up a draw.
  if (maxInclusive <= minInclusive) return minInclusive;
  uint32_t span = static_cast<uint32_t>(maxInclusive - minInclusive) + 1u;
  return minInclusive + static_cast<int>(NextUInt() % span);
}

}  // namespace city
