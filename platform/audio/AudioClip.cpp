/*
 * Makes clips from raw samples and converts them to 16-bit. Both factories check the format first,
 * so the divisions by the channel count here cannot meet a zero, and fill just the vector that
 * matches the format.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Usable(int sampleRate, int channels) {
  return sampleRate > 0 && (channels == 1 || channels == 2);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, int sampleRate, int channels,
                                                std::vector<int16_t> samples) {
  if (!Usable(sampleRate, channels)) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->format_ = Format::kInt16;
  clip->sampleRate_ = sampleRate;
  clip->channels_ = channels;
  // Seven stereo samples become six, leaving whole frames only.
  samples.resize(samples.size() - samples.size() % channels);
  clip->int16_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples) {
  if (!Usable(sampleRate, channels)) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->format_ = Format::kFloat32;
  clip->sampleRate_ = sampleRate;
  clip->channels_ = channels;
  samples.resize(samples.size() - samples.size() % channels);
  clip->float_ = std::move(samples);
  return clip;
}

size_t AudioClip::FrameCount() const {
  const size_t n = format_ == Format::kInt16 ? int16_.size() : float_.size();
  return n / channels_;
}

std::vector<int16_t> AudioClip::ToInt16() const {
  if (format_ == Format::kInt16) return int16_;
  std::vector<int16_t> out(float_.size());
  for (size_t i = 0; i < float_.size(); ++i) {
    // NaN and infinities become silence, since clamping would let NaN through to the rounding.
    const float s = std::isfinite(float_[i]) ? std::clamp(float_[i], -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767 and 0.5 rounds to
    // 16384.
    out[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  return out;
}

}  // namespace engine
