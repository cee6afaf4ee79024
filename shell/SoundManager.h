// SoundManager: the persistent singleton that turns the scene's sound table
// into sound sources on its own node, plays a sound by name, and mutes or
// restores every source at once by the sound setting. Muted sources keep
// playing silently, so a looping tune is heard again when sound comes back.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "shell/Sound.h"

namespace VrellTemplate {

class SoundManager : public engine::Component {
 public:
  std::vector<Sound> sounds;  // the order of lookup
  static inline engine::Handle<SoundManager> instance;

  // One source per row, then muted unless the sound setting is on. Plays nothing.
  void Construct();
  // The first row of that exact name plays from its start; an unknown name plays nothing.
  void Play(const std::string& name);
  // Volume 0 on every source, or back to each row's volume.
  void AllSound(bool mute);
  // The first row of that name, or null.
  Sound* Find(const std::string& name);

 protected:
  void OnCreate() override;
};

}  // namespace VrellTemplate
