// SoundTable: the game's sounds, synthesized at start-up since the game ships
// no sound files: a click for the buttons, a soft looping background tune,
// and a few short cues for pick-ups and building.
#pragma once

#include <vector>

#include "shell/Sound.h"

namespace content {

class SoundTable {
 public:
  static std::vector<VrellTemplate::Sound> Build();
};

}  // namespace content
