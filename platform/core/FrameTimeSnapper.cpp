#include "platform/core/FrameTimeSnapper.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rates displays run at (Hz), slowest first; a learnt period is one of these.
constexpr double kRates[] = {30, 48, 50, 60, 72, 75, 85, 90, 100, 120, 144, 165, 180, 240, 360};
constexpr double kLearnTolerance = 1.0 / 8;  // of a refresh: how near a frame must come

}  // namespace

FrameTimeSnapper::FrameTimeSnapper(double period, float maxFrameTime)
    : period_(period > 0 ? period : 0), learning_(period <= 0), max_(maxFrameTime) {}

void FrameTimeSnapper::Learn(double measured) {
  recent_[seen_++ % kLearnFrames] = measured;
  if (seen_ < kLearnFrames) return;
  // The rate most frames come on whole refreshes of, the slowest of equals
  // (frames on a 60 Hz display are on 120 Hz too); missed refreshes are on it.
  double best = 0;
  size_t bestFit = 0;
  for (double hz : kRates) {
    const double p = 1.0 / hz;
    size_t fit = 0;
    for (double m : recent_) {
      const double n = std::round(m / p);
      fit += n >= 1 && std::abs(m - n * p) <= kLearnTolerance * p;
    }
    if (fit > bestFit) {
      best = p;
      bestFit = fit;
    }
  }
  if (bestFit * 4 < kLearnFrames * 3) best = 0;  // no rate holds three frames in four
  if (best != period_) locked_ = false;          // a new rate: start again from a frame on it
  period_ = best;
}

float FrameTimeSnapper::Next(double measured) {
  measured = std::max(measured, 0.0);
  if (measured >= max_) {
    // A stall: what it lost is not played, nor what was carried into it.
    carry_ = 0;
    locked_ = false;
    return max_;
  }
  if (learning_) Learn(measured);
  const double raw = measured + carry_;
  bool snap = false;
  double periods = 0;
  if (period_ > 0) {
    periods = std::round(raw / period_);
    snap = periods >= 1 && periods * period_ <= max_ &&
           std::abs(raw - periods * period_) <= kKeepTolerance * period_;
    if (snap && !locked_) {
      const double alone = std::round(measured / period_);
      snap = alone >= 1 && std::abs(measured - alone * period_) <= kStartTolerance * period_;
    }
  }
  locked_ = snap;
  float played;
  if (snap)
    played = static_cast<float>(periods * period_);
  else  // to a tenth of a millisecond: short to write, and the rest is carried
    played = static_cast<float>(
        std::clamp(std::round((measured + carry_ * kPayBack) / kStep) * kStep, 0.0, double(max_)));
  if (!(played > 0)) played = 0;  // not -0: a recording writes it as its own time
  // Exactly what the game was given is taken off, float rounding and all.
  carry_ = raw - static_cast<double>(played);
  return played;
}

}  // namespace engine
