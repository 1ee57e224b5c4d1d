/*
 * Folds bytes into a 64-bit checksum; a result passed as the next call's seed carries the hash on.
 */
#include "engine/core/Hash.h"

#include <cstring>

namespace eng {

namespace {
constexpr uint64_t kPrime = 1099511628211ull;
}

uint64_t HashBytes(const void* data, size_t size, uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t hash = seed;
  for (size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= kPrime;
  }
  return hash;
}

uint64_t HashWords(const void* data, size_t size, uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t hash = seed;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    // Copied because p + i need not be aligned for a uint64_t; the word's value follows the
    // machine's byte order.
    std::memcpy(&w, p + i, 8);
    hash ^= w;
    hash *= kPrime;
    hash ^= hash >> 29;  // the high bits of a product reach the low ones
  }
  return HashBytes(p + i, size - i, hash);
}

}  // namespace eng
