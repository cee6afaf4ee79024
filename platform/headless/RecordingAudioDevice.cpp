/*
 * Keeps a table of live voices and a separate log of plays, so the log outlives a destroyed voice.
 * Updates, plays and stops for an unknown voice id are ignored.
 */
#include "platform/headless/RecordingAudioDevice.h"

namespace engine {

AudioDevice::VoiceId RecordingAudioDevice::CreateVoice() {
  const VoiceId id = next_++;
  voices_[id] = Voice{};
  return id;
}

void RecordingAudioDevice::DestroyVoice(VoiceId voice) {
  voices_.erase(voice);
}

void RecordingAudioDevice::UpdateVoice(VoiceId voice, const VoiceSettings& settings) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.settings = settings;
}

void RecordingAudioDevice::PlayVoice(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                                     const VoiceSettings& settings, double gameTime) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !clip) return;
  // Replaces the whole voice, so playing over a running clip does not count as a stop.
  it->second = Voice{clip->Name(), settings, true};
  played_.push_back({clip->Name(), settings.gain, settings.pitch, settings.loop, gameTime, voice});
}

void RecordingAudioDevice::StopVoice(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Counts only a voice that was playing; stopping it twice adds one.
  if (it->second.playing) ++stops_;
  it->second.playing = false;
}

std::vector<std::string> RecordingAudioDevice::PlayedClips() const {
  std::vector<std::string> out;
  for (const Played& p : played_) out.push_back(p.clip);
  return out;
}

// The pointer stays valid until that voice is destroyed.
const RecordingAudioDevice::Voice* RecordingAudioDevice::FindVoice(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace engine
