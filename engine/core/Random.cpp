/*
 * Keeps one process-wide generator state, from which every number, vector and point is drawn
 * through NextBits. Each draw advances that state, so adding or removing a call shifts all later
 * results.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {
// xoshiro256** seeded through splitmix64: fast, well distributed, identical everywhere.
struct RandomState {
  uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};
RandomState& State() {
  static RandomState s;
  return s;
}
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// `k` must be 1 to 63, since shifting by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
  uint64_t x = seed;
  // SplitMix gives distinct outputs for the four distinct inputs, so the state cannot become all
  // zero, which NextBits would never leave.
  for (auto& v : State().s) v = SplitMix(x);
}

uint64_t Random::NextBits() {
  uint64_t* s = State().s;
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first, because the span from INT_MIN to INT_MAX does not fit an int. For lo -2 and hi
  // 3 it is 5, and r = 13 gives -2 + 3 = 1.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;  // reject the biased tail
  uint64_t r;
  do r = NextBits();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Range(float lo, float hi) {
  // 24 random bits over 2^24 - 1 steps, so both ends are reachable.
  double u = static_cast<double>(NextBits() >> 40) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

// Redraws points of the surrounding cube until one falls inside, so the number of draws varies.
Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SqrLength() <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    float l = p.Length();
    // Very short vectors are redrawn to avoid dividing by almost zero.
    if (l > 1e-4f) return p / l;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

}  // namespace eng
