// AudioSynth: makes the game's sounds from numbers, since it ships no sound
// files: tones with an attack-decay-sustain-release envelope, a short click,
// a rising or falling chirp, and a soft tune from a list of notes that loops
// without a seam. Every clip is mono 16-bit and starts and ends at silence.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

// Times in seconds; sustain is a level 0..1. Attack and decay eat into the
// tone's length first, the release last; they shrink to fit a short tone.
struct SynthEnvelope {
  float attack = 0.01f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
};

struct SynthNote {
  float frequency = 0;  // Hz; 0 is a rest
  float beats = 1;
};

class AudioSynth {
 public:
  static constexpr int kSampleRate = 44100;

  enum class Wave { kSine, kSquare, kTriangle };

  using Envelope = SynthEnvelope;
  using Note = SynthNote;

  // Equal temperament, A4 (MIDI 69) = 440 Hz.
  static float NoteFrequency(int midiNote);

  static std::shared_ptr<AudioClip> Tone(std::string name, Wave wave, float frequency,
                                         float seconds, float volume = 0.5f, Envelope envelope = {},
                                         int sampleRate = kSampleRate);
  // A frequency glide from `from` to `to` Hz (a pickup "bloop", a pop).
  static std::shared_ptr<AudioClip> Chirp(std::string name, Wave wave, float from, float to,
                                          float seconds, float volume = 0.5f,
                                          Envelope envelope = {}, int sampleRate = kSampleRate);
  // A few milliseconds of a bright, fast-decaying tick (buttons).
  static std::shared_ptr<AudioClip> Click(std::string name, float seconds = 0.025f,
                                          float volume = 0.6f, int sampleRate = kSampleRate);
  // Notes one after another at `beatsPerMinute`; each note has its own
  // envelope, so the end meets the start when the clip loops.
  static std::shared_ptr<AudioClip> Tune(std::string name, const std::vector<Note>& notes,
                                         float beatsPerMinute, Wave wave = Wave::kTriangle,
                                         float volume = 0.25f, Envelope envelope = {},
                                         int sampleRate = kSampleRate);

  // The envelope's level `t` seconds into a tone of `length` seconds.
  static float EnvelopeLevel(const Envelope& envelope, float t, float length);
};

}  // namespace engine
