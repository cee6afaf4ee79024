// SoundTable: the game's sounds, synthesized at start-up since the game ships
// no sound files: a click for the buttons, a soft looping background tune,
// and a soft cue for each moment of play (collect, feed, coin, build, buy,
// happy, angry, bin), none louder than the tune.
#pragma once

#include <vector>

#include "shell/Sound.h"

namespace content {

class SoundTable {
 public:
  static std::vector<VrellTemplate::Sound> Build();
};

}  // namespace content
