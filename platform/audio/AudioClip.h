// AudioClip: a sound held in memory as PCM samples, mono or stereo, 16-bit
// integers or 32-bit floats, at a sample rate. Clips are shared and immutable
// once made, so a device may cache its own copy by the clip's address.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  enum class Format { kInt16, kFloat32 };

  // Interleaved samples; nullptr when the rate or channel count is unusable
  // (channels 1 or 2, rate above 0). A trailing partial frame is dropped.
  static std::shared_ptr<AudioClip> FromInt16(std::string name, int sampleRate, int channels,
                                              std::vector<int16_t> samples);
  static std::shared_ptr<AudioClip> FromFloat(std::string name, int sampleRate, int channels,
                                              std::vector<float> samples);

  const std::string& Name() const { return name_; }
  Format GetFormat() const { return format_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  size_t FrameCount() const;  // samples per channel
  double Length() const { return static_cast<double>(FrameCount()) / sampleRate_; }  // seconds

  const std::vector<int16_t>& Int16Samples() const { return int16_; }  // empty for float clips
  const std::vector<float>& FloatSamples() const { return float_; }    // empty for int16 clips
  // The samples as interleaved 16-bit integers, whatever the clip holds.
  std::vector<int16_t> ToInt16() const;

 private:
  AudioClip() = default;
  std::string name_;
  Format format_ = Format::kInt16;
  int sampleRate_ = 0;
  int channels_ = 1;
  std::vector<int16_t> int16_;
  std::vector<float> float_;
};

}  // namespace engine
