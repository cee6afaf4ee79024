/*
 * Maps raw 64-bit draws onto a real or integer range by remainder.
 */
#include "platform/core/Random.h"

#include <algorithm>

namespace engine {

float Random::Range(float a, float b) {
  if (a > b) std::swap(a, b);
  // 24 bits of mantissa over [0, 2^24], both ends reachable.
  const uint64_t r = rng_() % ((1u << 24) + 1);
  return a + (b - a) * (static_cast<float>(r) / static_cast<float>(1u << 24));
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Widened to 64 bits because b - a can overflow an int; Range(3, 7) has span 4 and gives 3 to 6.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(rng_() % span));
}

}  // namespace engine
