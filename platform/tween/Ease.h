// Ease: the easing curves of the tween facility (the standard Penner set).
// A curve maps the linear progress t in [0, 1] of a tween to the fraction of
// the way its value has gone; out-back and in-back overshoot (1.70158), so
// they leave [0, 1] in between. Inline because every running tween calls it
// once per frame.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  OutQuad,  // the default of a tween that names none
  OutCubic,
  InOutQuad,
  OutBack,
  InBack,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The fraction of the way at linear progress t (0 gives 0, 1 gives 1 for every curve).
constexpr float EvaluateEase(Ease ease, float t) {
  constexpr float c1 = 1.70158f;
  constexpr float c3 = c1 + 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      const float u = 2.0f - 2.0f * t;
      return 1.0f - u * u * 0.5f;
    }
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
  }
  return t;
}

}  // namespace engine
