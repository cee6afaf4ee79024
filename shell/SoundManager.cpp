/*
 * Builds an audio source for each table row and keeps its handle in that row; playing and muting
 * go through that handle, so neither has an effect before construction.
 */
#include "shell/SoundManager.h"

#include "platform/core/Singleton.h"
#include "shell/DataManager.h"

namespace VrellTemplate {

void SoundManager::OnCreate() {
  // An instance whose registration is refused stops here and builds no sources.
  if (!engine::RegisterPersistentSingleton(instance, *this)) return;
  Construct();
}

void SoundManager::Construct() {
  for (Sound& row : sounds) {
    engine::AudioSource& s = GetNode().AddComponent<engine::AudioSource>();
    row.source = engine::Handle<engine::AudioSource>(s);
    s.SetClip(row.clip);
    s.SetVolume(row.volume);
    s.SetPitch(row.pitch);
    s.SetLoop(row.loop);
    s.SetPlayOnAwake(row.playOnAwake);
  }
  const DataManager* data = DataManager::instance.Get();
  AllSound(!(data && data->sound));
}

Sound* SoundManager::Find(const std::string& name) {
  for (Sound& row : sounds)
    if (row.name == name) return &row;
  return nullptr;
}

void SoundManager::Play(const std::string& name) {
  if (Sound* row = Find(name))
    if (engine::AudioSource* s = row->source.Get()) s->Play();
}

void SoundManager::AllSound(bool mute) {
  // The row's own volume is never overwritten: 0.6 goes to 0 when muted and returns to 0.6.
  for (Sound& row : sounds)
    if (engine::AudioSource* s = row.source.Get()) s->SetVolume(mute ? 0.0f : row.volume);
}

}  // namespace VrellTemplate
