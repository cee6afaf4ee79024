#include "platform/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The two stages of the usual loudness weighting, worked out for any rate
// from their analogue corner, gain and Q (so 44.1 kHz gets its own values).
Biquad Shelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad HighPass(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// One channel's samples, -1..1.
std::vector<double> Channel(const AudioClip& clip, int channel) {
  const int channels = clip.Channels();
  const size_t frames = clip.FrameCount();
  std::vector<double> out(frames);
  const auto& i16 = clip.Int16Samples();
  const auto& f32 = clip.FloatSamples();
  for (size_t i = 0; i < frames; ++i) {
    const size_t at = i * channels + channel;
    out[i] = clip.GetFormat() == AudioClip::Format::kInt16 ? i16[at] / 32768.0 : f32[at];
  }
  return out;
}

}  // namespace

std::vector<float> Loudness::WindowLevels(const AudioClip& clip, bool loop, float pitch) {
  const size_t frames = clip.FrameCount();
  if (frames == 0 || pitch <= 0) return {};
  // At another pitch the same samples are played at another rate.
  const double rate = clip.SampleRate() * static_cast<double>(pitch);
  const size_t window = std::max<size_t>(1, static_cast<size_t>(std::lround(kWindow * rate)));
  const size_t hop = std::max<size_t>(1, static_cast<size_t>(std::lround(kHop * rate)));
  // A one-shot is heard followed by silence; a loop by its own start.
  const size_t span = loop ? frames : frames + window;
  std::vector<double> power(span, 0.0);
  for (int ch = 0; ch < clip.Channels(); ++ch) {
    const std::vector<double> x = Channel(clip, ch);
    Biquad shelf = Shelf(rate), pass = HighPass(rate);
    if (loop)
      for (double s : x) pass.Step(shelf.Step(s));  // settle the filter on the loop
    for (size_t i = 0; i < span; ++i) {
      const double y = pass.Step(shelf.Step(i < frames ? x[i] : 0.0));
      power[i] += y * y;
    }
  }
  std::vector<float> levels;
  // Every window that begins within the clip.
  for (size_t start = 0; start < frames; start += hop) {
    double sum = 0;
    for (size_t i = 0; i < window; ++i) sum += power[(start + i) % span];
    levels.push_back(static_cast<float>(std::sqrt(sum / window)));
  }
  return levels;
}

float Loudness::Loudest(const AudioClip& clip, float pitch) {
  const std::vector<float> levels = WindowLevels(clip, false, pitch);
  return levels.empty() ? 0.0f : *std::max_element(levels.begin(), levels.end());
}

float Loudness::Typical(const AudioClip& clip, bool loop, float pitch) {
  std::vector<float> levels = WindowLevels(clip, loop, pitch);
  if (levels.empty()) return 0.0f;
  auto mid = levels.begin() + levels.size() / 2;
  std::nth_element(levels.begin(), mid, levels.end());
  return *mid;
}

}  // namespace engine
