// RecordingAudioDevice: the headless audio device. Nothing is heard; every
// play request is written down (clip name, gain, pitch, loop, game time) and
// each voice's current settings stay readable, so tests can check what a
// player would have heard and whether a muted loop is still running.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace engine {

class RecordingAudioDevice final : public AudioDevice {
 public:
  RecordingAudioDevice* AsRecorder() override { return this; }
  struct Played {
    std::string clip;
    float volume = 0;
    float pitch = 0;
    bool loop = false;
    double time = 0;  // game time of the play request
    VoiceId voice = 0;
  };
  struct Voice {
    std::string clip;  // last clip played on it
    VoiceSettings settings;
    bool playing = false;  // between a play and a stop (the device has no clock)
  };

  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void UpdateVoice(VoiceId voice, const VoiceSettings& settings) override;
  void PlayVoice(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                 const VoiceSettings& settings, double gameTime) override;
  void StopVoice(VoiceId voice) override;

  const std::vector<Played>& History() const { return played_; }
  void ClearHistory() { played_.clear(); }
  // Names of the clips played, in order.
  std::vector<std::string> PlayedClips() const;
  const Voice* FindVoice(VoiceId voice) const;
  size_t VoiceCount() const { return voices_.size(); }
  size_t StopCount() const { return stops_; }

 private:
  std::map<VoiceId, Voice> voices_;
  std::vector<Played> played_;
  VoiceId next_ = 1;
  size_t stops_ = 0;
};

}  // namespace engine
