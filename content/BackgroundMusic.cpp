/*
 * Looks a sound up by name and plays it if idle.
 */
#include "content/BackgroundMusic.h"

#include "shell/SoundManager.h"

namespace content {

void BackgroundMusic::OnStart() {
  VrellTemplate::SoundManager* sm = VrellTemplate::SoundManager::instance.Get();
  if (!sm) return;
  VrellTemplate::Sound* row = sm->Find(soundName);
  // Null checks come first, since IsPlaying is called through both pointers.
  if (!row || !row->source || row->source->IsPlaying()) return;
  sm->Play(soundName);
}

}  // namespace content
