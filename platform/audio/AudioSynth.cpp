/*
 * Computes mono 16-bit clips sample by sample. Tone is a Chirp whose two ends are equal, and both
 * Chirp and Tune append to a buffer through Render, which multiplies wave shape, envelope level
 * and volume. Click runs its own loop with a fixed sine and its own fade. Each clip builder
 * returns null for a sample rate of 0 or below.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// One period's shape at phase 0..1.
float Shape(AudioSynth::Wave wave, double phase) {
  switch (wave) {
    case AudioSynth::Wave::kSine:
      return static_cast<float>(std::sin(kTwoPi * phase));
    case AudioSynth::Wave::kSquare:
      return phase < 0.5 ? 1.0f : -1.0f;
    case AudioSynth::Wave::kTriangle:
      // Starts at 0 like the sine: up to 1 at phase 0.25, through 0 at 0.5, down to -1 at 0.75.
      return static_cast<float>(phase < 0.25   ? 4 * phase
                                : phase < 0.75 ? 2 - 4 * phase
                                               : 4 * phase - 4);
  }
  return 0;
}

int16_t ToSample(float s) {
  // Clamping before scaling keeps the result within ±32767, so a signal that is too loud flattens
  // instead of overflowing.
  return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

// Appends a glide from f0 to f1 with the envelope; the phase runs on so
// the waveform stays continuous when the frequency moves.
void Render(std::vector<int16_t>& out, AudioSynth::Wave wave, float f0, float f1, float seconds,
            float volume, const AudioSynth::Envelope& env, int rate) {
  const size_t n =
      static_cast<size_t>(std::max(0.0, std::round(static_cast<double>(seconds) * rate)));
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / rate;
    // Dividing by n - 1 puts the last sample on f1; a lone sample would divide by zero, so it
    // takes f0.
    const float f = n > 1 ? f0 + (f1 - f0) * (static_cast<float>(i) / (n - 1)) : f0;
    const float level = AudioSynth::EnvelopeLevel(env, t, seconds);
    // A frequency of 0 still writes its zeros, which gives a rest its length in Tune.
    out.push_back(f > 0 ? ToSample(volume * level * Shape(wave, phase)) : 0);
    phase += f / rate;
    // Shape expects a phase within one period, so whole turns are dropped.
    phase -= std::floor(phase);
  }
}

}  // namespace

float AudioSynth::NoteFrequency(int midiNote) {
  // Twelve steps double the frequency: note 81 gives 880 Hz, note 57 gives 220 Hz.
  return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f);
}

float AudioSynth::EnvelopeLevel(const Envelope& e, float t, float length) {
  if (t < 0 || t >= length || length <= 0) return 0;
  // A short tone squeezes its stages in proportion, so it still rises and falls.
  float a = std::max(e.attack, 0.0f), d = std::max(e.decay, 0.0f), r = std::max(e.release, 0.0f);
  const float total = a + d + r;
  // The default stages add up to 0.11 s. In a 0.055 s tone k is 0.5, leaving 0.005 s of attack and
  // 0.025 s each of decay and release.
  if (total > length) {
    const float k = length / total;
    a *= k;
    d *= k;
    r *= k;
  }
  const float sustain = std::clamp(e.sustain, 0.0f, 1.0f);
  const float releaseStart = length - r;
  float level;
  // A stage of zero length never enters its branch, so neither division can be by zero.
  if (t < a)
    level = t / a;
  else if (t < a + d)
    level = 1 - (1 - sustain) * (t - a) / d;
  else
    level = sustain;
  // The release overrides the stage chosen above. With length 1, release 0.05 and sustain 0.7, t =
  // 0.975 gives 0.7 * 0.025 / 0.05 = 0.35.
  if (t >= releaseStart && r > 0) {
    // Fall from the level reached at the release's start.
    const float from = releaseStart < a       ? releaseStart / a
                       : releaseStart < a + d ? 1 - (1 - sustain) * (releaseStart - a) / d
                                              : sustain;
    level = from * (length - t) / r;
  }
  return std::clamp(level, 0.0f, 1.0f);
}

std::shared_ptr<AudioClip> AudioSynth::Tone(std::string name, Wave wave, float frequency,
                                            float seconds, float volume, Envelope envelope,
                                            int sampleRate) {
  return Chirp(std::move(name), wave, frequency, frequency, seconds, volume, envelope, sampleRate);
}

std::shared_ptr<AudioClip> AudioSynth::Chirp(std::string name, Wave wave, float from, float to,
                                             float seconds, float volume, Envelope envelope,
                                             int sampleRate) {
  if (sampleRate <= 0) return nullptr;
  std::vector<int16_t> samples;
  Render(samples, wave, from, to, seconds, volume, envelope, sampleRate);
  return AudioClip::FromInt16(std::move(name), sampleRate, 1, std::move(samples));
}

std::shared_ptr<AudioClip> AudioSynth::Click(std::string name, float seconds, float volume,
                                             int sampleRate) {
  if (sampleRate <= 0) return nullptr;
  // A high sine under a steep exponential fall reads as a tick, not a tone.
  const size_t n =
      static_cast<size_t>(std::max(0.0, std::round(static_cast<double>(seconds) * sampleRate)));
  std::vector<int16_t> samples(n);
  const float attack = 0.001f;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / sampleRate;
    const float rise = std::min(1.0f, t / attack);
    // The linear factor brings the fall to 0 at the end, which the exponential alone would not
    // reach. Halfway through, the product is about 0.082 * 0.5 = 0.041.
    const float fall = std::exp(-t / (seconds * 0.2f)) * (1 - t / seconds);
    samples[i] = ToSample(volume * rise * fall * static_cast<float>(std::sin(kTwoPi * 2200 * t)));
  }
  return AudioClip::FromInt16(std::move(name), sampleRate, 1, std::move(samples));
}

std::shared_ptr<AudioClip> AudioSynth::Tune(std::string name, const std::vector<Note>& notes,
                                            float beatsPerMinute, Wave wave, float volume,
                                            Envelope envelope, int sampleRate) {
  if (sampleRate <= 0 || beatsPerMinute <= 0) return nullptr;
  const float beat = 60.0f / beatsPerMinute;
  std::vector<int16_t> samples;
  double written = 0;  // seconds, so rounding per note does not drift
  for (const Note& note : notes) {
    const double end = written + std::max(0.0f, note.beats) * beat;
    // Rounds the running end, not each note. Notes of 10.4 samples end at 10, 21 and 31; rounding
    // each alone would give 10, 20 and 30.
    const size_t target = static_cast<size_t>(std::round(end * sampleRate));
    // The end never moves back, so this unsigned subtraction cannot wrap.
    const float seconds = static_cast<float>(target - samples.size()) / sampleRate;
    Render(samples, wave, note.frequency, note.frequency, seconds, volume, envelope, sampleRate);
    // Render works out its count again from a float length, so the buffer is pinned to the target
    // before the next note measures from it.
    samples.resize(target, 0);
    written = end;
  }
  return AudioClip::FromInt16(std::move(name), sampleRate, 1, std::move(samples));
}

}  // namespace engine
