// AudioDevice: where sound sources are heard. The AudioSystem drives one of
// these with voices (one per source) that have a gain, a pitch and a loop
// flag and play a clip from its start. The desktop plays through OpenAL; the
// headless RecordingAudioDevice writes down what played, for tests.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace engine {

struct VoiceSettings {
  float gain = 1;   // 0 to 1
  float pitch = 1;  // playback speed factor, above 0
  bool loop = false;
  bool operator==(const VoiceSettings&) const = default;
};

class RecordingAudioDevice;

class AudioDevice {
 public:
  using VoiceId = uint32_t;  // 0 means none
  virtual ~AudioDevice() = default;
  // The headless recorder answers itself; real devices null.
  virtual RecordingAudioDevice* AsRecorder() { return nullptr; }

  virtual VoiceId CreateVoice() = 0;  // 0 when the device has no voice to give
  virtual void DestroyVoice(VoiceId voice) = 0;
  // New gain, pitch or loop flag, applied to a playing voice at once.
  virtual void UpdateVoice(VoiceId voice, const VoiceSettings& settings) = 0;
  // Plays `clip` from its start; `gameTime` is when the game asked for it.
  virtual void PlayVoice(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                         const VoiceSettings& settings, double gameTime) = 0;
  virtual void StopVoice(VoiceId voice) = 0;
};

}  // namespace engine
