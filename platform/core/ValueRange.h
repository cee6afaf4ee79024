// ValueRange: the values a stored integer can take in play (a wallet never
// below 0, a level from 1). A damaged or hand-edited store can hold anything
// in 32 bits and more; the game reads each key through its range so that what
// it shows and adds up stays within what a play can reach.
//
//   store.GetInt("money", 0, engine::ValueRange::AtLeast(0));
//   engine::ValueRange{1, 5}.Clamp(int64_t{7});  // 5
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

struct ValueRange {
  int32_t min = std::numeric_limits<int32_t>::min();
  int32_t max = std::numeric_limits<int32_t>::max();

  // Every 32-bit value has a meaning (a flag that is on only at 1).
  static constexpr ValueRange Any() { return {}; }
  static constexpr ValueRange AtLeast(int32_t lowest) {
    return {lowest, std::numeric_limits<int32_t>::max()};
  }
  // 0 up to `top`; a negative top leaves only 0.
  static constexpr ValueRange UpTo(int32_t top) { return {0, std::max<int32_t>(top, 0)}; }

  constexpr bool Contains(int64_t v) const { return v >= min && v <= max; }
  // Wider values too, as a backend may read them (64-bit rows, decimal text).
  constexpr int32_t Clamp(int64_t v) const {
    return static_cast<int32_t>(std::clamp<int64_t>(v, min, std::max(min, max)));
  }
};

}  // namespace engine
