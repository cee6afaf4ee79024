// Sound: one row of the sound manager's table: a name to play it by, its clip
// and playback settings, and the source built for it at start-up.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Handle.h"

namespace VrellTemplate {

struct Sound {
  std::string name;
  std::shared_ptr<const engine::AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  engine::Handle<engine::AudioSource> source;  // empty until built
};

}  // namespace VrellTemplate
