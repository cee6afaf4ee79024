#include "content/SoundTable.h"

#include <memory>

#include "platform/audio/AudioSynth.h"

namespace content {

using engine::AudioSynth;

std::vector<VrellTemplate::Sound> SoundTable::Build() {
  // Synthesizing takes a moment: once per run is enough.
  static const auto clips = [] {
    struct Clips {
      std::shared_ptr<const engine::AudioClip> click, music, coin, pop, build, collect, feed, buy,
          happy, angry, bin;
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
    // The moments of play: short, soft and high, so they sit over the tune
    // without drowning it (their rows keep them at or below its level).
    c.coin = AudioSynth::Chirp("coin", AudioSynth::Wave::kSine, 880, 1760, 0.12f, 0.4f);
    c.pop = AudioSynth::Chirp("pop", AudioSynth::Wave::kSine, 600, 300, 0.08f, 0.4f);
    // A quick rising arpeggio: something new stands.
    c.build = AudioSynth::Tune("build", {n(72, 1), n(76, 1), n(79, 1), n(84, 2)}, 600,
                               AudioSynth::Wave::kTriangle, 0.4f, {0.005f, 0.03f, 0.7f, 0.06f});
    c.collect = AudioSynth::Chirp("collect", AudioSynth::Wave::kSine, 520, 880, 0.07f, 0.4f,
                                  {0.005f, 0.02f, 0.7f, 0.03f});
    c.feed = AudioSynth::Chirp("feed", AudioSynth::Wave::kTriangle, 660, 990, 0.12f, 0.4f,
                               {0.01f, 0.03f, 0.6f, 0.05f});
    c.buy = AudioSynth::Tune("buy", {n(76, 1), n(81, 2)}, 480, AudioSynth::Wave::kSine, 0.4f,
                             {0.005f, 0.03f, 0.7f, 0.05f});
    c.happy = AudioSynth::Tune("happy", {n(84, 1), n(88, 1), n(91, 2)}, 540,
                               AudioSynth::Wave::kSine, 0.4f, {0.005f, 0.03f, 0.7f, 0.05f});
    // Low and falling, but still soft: a grumble, not an alarm.
    c.angry = AudioSynth::Chirp("angry", AudioSynth::Wave::kTriangle, 330, 196, 0.28f, 0.4f,
                                {0.01f, 0.05f, 0.6f, 0.08f});
    c.bin = AudioSynth::Chirp("bin", AudioSynth::Wave::kSine, 480, 160, 0.14f, 0.4f,
                              {0.005f, 0.03f, 0.6f, 0.05f});
    return c;
  }();
  // Row volumes are set by ear-weighted loudness (engine::Loudness), not by
  // sample peak: every one-shot's loudest 50 ms sits about 1 dB under the
  // tune's typical 50 ms, so no cue, not even the bright button tick, stands
  // out over the music. A new row must keep to that.
  return {
      {"click", clips.click, 0.22f, 1.0f, false, false, {}},
      {"music", clips.music, 0.35f, 1.0f, true, true, {}},
      {"coin", clips.coin, 0.09f, 1.0f, false, false, {}},
      {"pop", clips.pop, 0.1f, 1.0f, false, false, {}},
      {"build", clips.build, 0.12f, 1.0f, false, false, {}},
      {"collect", clips.collect, 0.11f, 1.0f, false, false, {}},
      {"feed", clips.feed, 0.14f, 1.0f, false, false, {}},
      {"buy", clips.buy, 0.1f, 1.0f, false, false, {}},
      {"happy", clips.happy, 0.085f, 1.0f, false, false, {}},
      {"angry", clips.angry, 0.13f, 1.0f, false, false, {}},
      {"bin", clips.bin, 0.115f, 1.0f, false, false, {}},
  };
}

}  // namespace content
