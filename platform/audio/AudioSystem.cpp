/*
 * Pairs each registered source with its voice and the settings last sent. Update drops entries
 * whose source is gone, releasing their voices, and lets Sync forward the others' requests. Voices
 * belong to the device that made them, so they are released before it is replaced or destroyed.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}

AudioSystem::~AudioSystem() {
  for (Entry& e : entries_) {
    if (!e.voice) continue;
    device_->StopVoice(e.voice);
    device_->DestroyVoice(e.voice);
  }
}

RecordingAudioDevice* AudioSystem::Recorder() {
  return device_->AsRecorder();
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) return;
  for (Entry& e : entries_) {
    if (e.voice) {
      device_->StopVoice(e.voice);
      device_->DestroyVoice(e.voice);
      e.voice = 0;
    }
    if (AudioSource* s = e.source.Get()) {
      s->voice_ = 0;
      // Asks for the play again, so the next Sync makes a voice on the new device.
      if (s->IsPlaying()) s->playRequested_ = true;
    }
  }
  device_ = std::move(device);
}

void AudioSystem::Register(AudioSource& source) {
  entries_.push_back({Handle<AudioSource>(source), 0, VoiceSettings{}});
}

void AudioSystem::Update() {
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    AudioSource* s = e.source.Get();
    if (!s) {
      // A destroyed source falls silent with its node.
      if (e.voice) {
        device_->StopVoice(e.voice);
        device_->DestroyVoice(e.voice);
      }
      continue;
    }
    Sync(*s, e);
    // Closes the gaps left by dropped entries, keeping the order.
    if (kept != i) entries_[kept] = e;
    ++kept;
  }
  entries_.resize(kept);
}

void AudioSystem::Sync(AudioSource& s, Entry& e) {
  const VoiceSettings settings = s.Settings();
  // Stop goes first, so a Stop followed by a Play in one frame ends with the clip sounding.
  if (s.stopRequested_ && e.voice) device_->StopVoice(e.voice);
  if (s.playRequested_ && s.clip_) {
    // PlayVoice carries the settings itself, so UpdateVoice is left for frames without a play.
    if (!e.voice) e.voice = device_->CreateVoice();
    if (e.voice) device_->PlayVoice(e.voice, s.clip_, settings, s.playTime_);
  } else if (e.voice && !(settings == e.sent)) {
    device_->UpdateVoice(e.voice, settings);
  }
  e.sent = settings;
  s.voice_ = e.voice;
  s.playRequested_ = false;
  s.stopRequested_ = false;
}

}  // namespace engine
