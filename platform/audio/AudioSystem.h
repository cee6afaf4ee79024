// AudioSystem: the World's sound sources and the device they play on. After
// each frame the World calls Update, which hands every source's new requests
// (play from the start, stop, gain, pitch, loop) to the device and releases
// the voices of destroyed sources. Headless the device is a
// RecordingAudioDevice (platform/headless/); the desktop game installs its
// OpenAL device.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Handle.h"

namespace engine {

class AudioSource;
class RecordingAudioDevice;

class AudioSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);  // not null
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Replaces the device; sources that are playing start again on the new one.
  void SetDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice& Device() { return *device_; }
  // The headless device, or null when another device is installed.
  RecordingAudioDevice* Recorder();

  void Update();  // after the frame: push source state to the device
  size_t SourceCount() const { return entries_.size(); }

 private:
  friend class AudioSource;
  struct Entry {
    Handle<AudioSource> source;
    AudioDevice::VoiceId voice = 0;
    VoiceSettings sent;
  };
  void Register(AudioSource& source);
  void Sync(AudioSource& source, Entry& entry);

  std::unique_ptr<AudioDevice> device_;
  std::vector<Entry> entries_;
};

}  // namespace engine
