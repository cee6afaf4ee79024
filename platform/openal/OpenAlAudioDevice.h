// OpenAlAudioDevice: the audio output through OpenAL (OpenAL Soft on the
// desktop, emscripten's OpenAL on the web). Each
// voice is an OpenAL source (gain, pitch, loop, play, stop map one to one);
// each clip becomes one buffer, made at its first play and kept. With no
// output device the game runs silent: it says so in one line on standard
// error and every call after that does nothing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace engine {

class OpenAlAudioDevice final : public AudioDevice {
 public:
  // The default output, or the device of that name.
  // Sets what OpenAL reads from the environment (its log level). Call it
  // before other threads start where the device is opened on a thread of its
  // own: setenv may move the environment under a getenv elsewhere. Once it
  // has run, opening a device writes nothing there.
  static void PrepareEnvironment();
  explicit OpenAlAudioDevice(const std::string& deviceName = {});
  ~OpenAlAudioDevice() override;
  OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
  OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

  bool IsOpen() const;
  std::string DeviceName() const;  // as OpenAL names it; empty when silent

  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void UpdateVoice(VoiceId voice, const VoiceSettings& settings) override;
  void PlayVoice(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                 const VoiceSettings& settings, double gameTime) override;
  void StopVoice(VoiceId voice) override;

  // Whether OpenAL itself still plays the voice (its clip has not run out).
  bool VoicePlaying(VoiceId voice) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
