#include "platform/sdl/FramePacer.h"

namespace engine {

FramePacer::FramePacer(double refreshHz, bool vsync)
    : period_(1.0 / (refreshHz > 0 ? refreshHz : 60.0)), sleeping_(!vsync) {}

double FramePacer::AfterSwap(double now) {
  if (!sleeping_) {
    // Vsync claimed: believe it while the swaps come no faster than ~80% of
    // the period on average.
    if (probed_ == 0) probeStart_ = now;
    if (++probed_ <= kProbeFrames) return 0;
    const double average = (now - probeStart_) / kProbeFrames;
    if (average >= period_ * 0.8) {
      probed_ = 0;  // throttled; keep watching (a window can move displays)
      return 0;
    }
    sleeping_ = true;
    started_ = false;
  }
  if (!started_) {
    started_ = true;
    next_ = now;  // the grid starts with the next frame, due at once
  }
  // Far behind (a long frame, a stall): start a new grid from now.
  if (now > next_ + period_) next_ = now;
  const double wait = next_ - now;
  next_ += period_;
  return wait > 0 ? wait : 0;
}

}  // namespace engine
