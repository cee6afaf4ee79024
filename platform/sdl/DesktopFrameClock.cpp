/*
 * Turns differences between counter readings into frame lengths. Next stores its reading in last_,
 * and SinceLast measures from that reading without moving it, so polling mid-frame leaves the next
 * frame's length intact.
 */
#include "platform/sdl/DesktopFrameClock.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

DesktopFrameClock::DesktopFrameClock(float maxFrameTime, std::function<uint64_t()> counter,
                                     uint64_t frequency)
    : max_(maxFrameTime), counter_(std::move(counter)), frequency_(frequency) {
  if (!counter_) counter_ = [] { return static_cast<uint64_t>(SDL_GetPerformanceCounter()); };
  // Zero stands for "ask SDL", so the divisions below get a real tick rate.
  if (frequency_ == 0) frequency_ = SDL_GetPerformanceFrequency();
}

float DesktopFrameClock::Next() {
  const uint64_t now = counter_();
  if (!started_) {
    started_ = true;
    last_ = now;
    return std::min(kFirstFrame, max_);
  }
  // A counter that steps back (it should not) reads as no time at all.
  const uint64_t ticks = now >= last_ ? now - last_ : 0;
  last_ = now;
  // Capped before snapping: with max_ 0.1 and frequency 1000, 250 ticks are 0.25 s and become 0.1.
  const double seconds = std::min(static_cast<double>(ticks) / static_cast<double>(frequency_),
                                  static_cast<double>(max_));
  return snapper_ ? snapper_->Next(seconds) : static_cast<float>(seconds);
}

double DesktopFrameClock::Seconds() const {
  return static_cast<double>(counter_()) / static_cast<double>(frequency_);
}

float DesktopFrameClock::SinceLast() const {
  if (!started_) return 0;
  const uint64_t now = counter_();
  const uint64_t ticks = now >= last_ ? now - last_ : 0;
  return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(frequency_));
}

}  // namespace engine
