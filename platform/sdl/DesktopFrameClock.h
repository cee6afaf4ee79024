// DesktopFrameClock: real frame times from a tick counter, clamped so a stall
// (a dragged window, a debugger stop) does not fast-forward the game, and,
// once told the display's refresh period, snapped to whole refreshes (see
// FrameTimeSnapper). The counter is injectable so it is testable without a
// wall clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/FrameTimeSnapper.h"

namespace engine {

class DesktopFrameClock {
 public:
  static constexpr float kFirstFrame = 1.0f / 60.0f;

  // `counter` defaults to SDL_GetPerformanceCounter, `frequency` (ticks per
  // second) to SDL_GetPerformanceFrequency.
  explicit DesktopFrameClock(float maxFrameTime = 0.1f, std::function<uint64_t()> counter = {},
                             uint64_t frequency = 0);

  // Seconds since the previous call, within [0, maxFrameTime]; the first call
  // has no previous frame and gives kFirstFrame.
  float Next();
  // From now on frame times are snapped to whole refreshes of `period` seconds.
  void SnapTo(double period) { snapper_.emplace(period, max_); }
  // Seconds since the last Next (unclamped), without starting a new frame.
  float SinceLast() const;
  float MaxFrameTime() const { return max_; }
  // The counter now, in seconds (for pacing).
  double Seconds() const;

 private:
  float max_;
  std::function<uint64_t()> counter_;
  uint64_t frequency_;
  uint64_t last_ = 0;
  bool started_ = false;
  std::optional<FrameTimeSnapper> snapper_;
};

}  // namespace engine
