// Loudness: how loud a clip is heard, so the game's cues can be kept under its
// music. A sample peak says little (a 25 ms tick and a held note of the same
// peak are not equally loud), so the measure follows the ear twice over:
// - it weights the signal as broadcast loudness meters do (a high shelf of
//   about +4 dB above ~1.7 kHz and a gentle cut of the lowest bass), since
//   high cues sound louder than low ones of the same level;
// - it takes the root mean square over short windows (50 ms, every 10 ms),
//   about the time the ear sums a short sound over; a clip shorter than a
//   window is counted with the silence after it.
// Levels are linear (1 = a full-scale square wave before weighting), so a
// row's volume multiplies them. Mono and stereo, 16-bit and float clips.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

class Loudness {
 public:
  static constexpr double kWindow = 0.05;  // seconds summed per reading
  static constexpr double kHop = 0.01;     // seconds between readings

  // The weighted level of every window. A looping clip is read as it is
  // heard in a loop: the filter has run through it once before, and the last
  // windows wrap round into its start. `pitch` plays it faster or slower.
  static std::vector<float> WindowLevels(const AudioClip& clip, bool loop = false,
                                         float pitch = 1.0f);
  // The loudest window: what a one-shot cue is heard at.
  static float Loudest(const AudioClip& clip, float pitch = 1.0f);
  // The median window: what a looping tune is heard at most of the time.
  static float Typical(const AudioClip& clip, bool loop = true, float pitch = 1.0f);
};

}  // namespace engine
