#include "content/SoundTable.h"

#include <memory>

#include "platform/audio/AudioSynth.h"

namespace content {

using engine::AudioSynth;

std::vector<VrellTemplate::Sound> SoundTable::Build() {
  // Synthesizing takes a moment: once per run is enough.
  static const auto clips = [] {
    struct Clips {
      std::shared_ptr<const engine::AudioClip> click, music, coin, pop, build;
    } c;
    c.click = AudioSynth::Click("click");
    // A lullaby in C major, two bars of eight, on a soft triangle.
    auto n = [](int midi, float beats) {
      return AudioSynth::Note{AudioSynth::NoteFrequency(midi), beats};
    };
    c.music = AudioSynth::Tune(
        "music", {n(72, 1), n(76, 1), n(79, 1), n(76, 1), n(77, 1), n(74, 1), n(71, 1), n(74, 1),
                  n(72, 1), n(76, 1), n(79, 1), n(84, 1), n(81, 1), n(79, 1), n(76, 2), n(74, 1),
                  n(77, 1), n(81, 1), n(77, 1), n(76, 1), n(72, 1), n(74, 2), n(72, 4)},
        96, AudioSynth::Wave::kTriangle, 0.22f, {0.04f, 0.15f, 0.6f, 0.2f});
    c.coin = AudioSynth::Chirp("coin", AudioSynth::Wave::kSine, 880, 1760, 0.12f, 0.4f);
    c.pop = AudioSynth::Chirp("pop", AudioSynth::Wave::kSine, 600, 300, 0.08f, 0.4f);
    c.build = AudioSynth::Tone("build", AudioSynth::Wave::kTriangle, AudioSynth::NoteFrequency(79),
                               0.35f, 0.4f);
    return c;
  }();
  return {
      {"click", clips.click, 0.7f, 1.0f, false, false, {}},
      {"music", clips.music, 0.35f, 1.0f, true, true, {}},
      {"coin", clips.coin, 0.6f, 1.0f, false, false, {}},
      {"pop", clips.pop, 0.6f, 1.0f, false, false, {}},
      {"build", clips.build, 0.7f, 1.0f, false, false, {}},
  };
}

}  // namespace content
