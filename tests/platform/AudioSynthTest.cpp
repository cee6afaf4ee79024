// Synthesized clips: pitch, length and clean edges, since the game's every
// sound comes from here.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSynth.h"

using namespace engine;
using Wave = AudioSynth::Wave;

namespace {

// Upward zero crossings per second over the middle of the clip.
double Frequency(const AudioClip& clip, double from, double to) {
  // Indexes samples as frames, which holds for mono clips only; both times are in seconds and must
  // lie within the clip.
  const auto& s = clip.Int16Samples();
  const size_t a = static_cast<size_t>(from * clip.SampleRate());
  const size_t b = static_cast<size_t>(to * clip.SampleRate());
  size_t first = 0, last = 0, count = 0;
  // Starts one past the window's first sample because each step looks back at the one before.
  for (size_t i = a + 1; i < b; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (count == 0) first = i;
      last = i;
      ++count;
    }
  }
  // A single crossing would make the span below zero and divide by it; none at all would also wrap
  // the unsigned count.
  if (count < 2) return 0;
  // Crossings enclose one period fewer than their number: three of them at samples 100, 200 and
  // 300 give 2 * 44100 / 200 = 441 Hz.
  return (count - 1) * static_cast<double>(clip.SampleRate()) / (last - first);
}

int Peak(const AudioClip& clip) {
  // Stays 0 for an empty or silent clip, which the check of the tune's rest relies on.
  int peak = 0;
  for (int16_t v : clip.Int16Samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

struct ToneCase {
  Wave wave;
  float frequency;
};

std::string ToneLabel(const ToneCase& c) {
  // Indexed by the enum's numeric value, so the order must match Wave, and a new wave needs its
  // name here before it is used in a case.
  static const char* const kNames[] = {"Sine", "Square", "Triangle"};
  // The frequency is cut to a whole number, giving names such as Sine440. Two cases of one wave
  // that differ only in the fraction would clash.
  return kNames[static_cast<int>(c.wave)] + std::to_string(static_cast<int>(c.frequency));
}
std::string ToneName(const ::testing::TestParamInfo<ToneCase>& info) {
  return ToneLabel(info.param);
}
// GoogleTest finds this by its name and argument type and uses it to show the case in failure
// messages.
void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << ToneLabel(c);
}

class ToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneTest, HasItsFrequencyLengthAndLevel) {
  const auto [wave, f] = GetParam();
  auto clip = AudioSynth::Tone("t", wave, f, 0.5f, 0.5f);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_NEAR(clip->Length(), 0.5, 1e-4);
  // Measured away from both ends, where the level is still rising or falling.
  EXPECT_NEAR(Frequency(*clip, 0.1, 0.4), f, f * 0.01);
  EXPECT_NEAR(Peak(*clip), 0.5 * 32767, 0.02 * 32767);
  // Silent at both ends, so a tone never clicks in or out.
  const auto& s = clip->Int16Samples();
  EXPECT_LE(std::abs(s.front()), 200);
  EXPECT_LE(std::abs(s.back()), 200);
}

INSTANTIATE_TEST_SUITE_P(Waves, ToneTest,
                         ::testing::Values(ToneCase{Wave::kSine, 440}, ToneCase{Wave::kSine, 1000},
                                           ToneCase{Wave::kSquare, 220},
                                           ToneCase{Wave::kTriangle, 660}),
                         ToneName);

TEST(AudioSynth, NoteFrequenciesFollowEqualTemperament) {
  EXPECT_FLOAT_EQ(AudioSynth::NoteFrequency(69), 440);
  EXPECT_FLOAT_EQ(AudioSynth::NoteFrequency(81), 880);
  // Nine semitones below 440 Hz: 440 * 2^(-9/12) is about 261.63.
  EXPECT_NEAR(AudioSynth::NoteFrequency(60), 261.63, 0.01);
}

TEST(AudioSynth, EnvelopeRisesHoldsAndFalls) {
  // Rise over 0.1 s, drop to 0.5 over the next 0.1 s, hold, then fall during the last 0.2 s. At
  // 0.9 s of 1 s the fall is half done, so 0.5 has become 0.25.
  const SynthEnvelope e{0.1f, 0.1f, 0.5f, 0.2f};
  EXPECT_EQ(AudioSynth::EnvelopeLevel(e, 0, 1), 0);
  EXPECT_NEAR(AudioSynth::EnvelopeLevel(e, 0.1f, 1), 1, 1e-5);
  EXPECT_NEAR(AudioSynth::EnvelopeLevel(e, 0.5f, 1), 0.5, 1e-5);
  EXPECT_NEAR(AudioSynth::EnvelopeLevel(e, 0.9f, 1), 0.25, 1e-5);
  EXPECT_EQ(AudioSynth::EnvelopeLevel(e, 1, 1), 0);
  // Too short for its stages: squeezed, still within 0..1 and back to 0.
  for (float t = 0; t < 0.1f; t += 0.001f) {
    const float v = AudioSynth::EnvelopeLevel(e, t, 0.1f);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
  }
  EXPECT_NEAR(AudioSynth::EnvelopeLevel(e, 0.0999f, 0.1f), 0, 0.01);
}

TEST(AudioSynth, ChirpGlidesUpward) {
  auto clip = AudioSynth::Chirp("pop", Wave::kSine, 300, 900, 0.4f);
  // A straight glide from 300 to 900 Hz would pass about 405 Hz in the middle of this window and
  // 795 Hz in the middle of the next.
  const double low = Frequency(*clip, 0.02, 0.12);
  const double high = Frequency(*clip, 0.28, 0.38);
  EXPECT_NEAR(low, 400, 60);
  EXPECT_NEAR(high, 800, 60);
}

TEST(AudioSynth, ClickIsShortAudibleAndFadesOut) {
  auto clip = AudioSynth::Click("click");
  EXPECT_LT(clip->Length(), 0.05);
  EXPECT_GT(Peak(*clip), 8000);
  EXPECT_LE(std::abs(clip->Int16Samples().back()), 200);
}

TEST(AudioSynth, TuneLastsItsBeatsAndLoopsWithoutASeam) {
  const float c = AudioSynth::NoteFrequency(60), e = AudioSynth::NoteFrequency(64);
  // At 120 beats a minute a beat lasts 0.5 s: the first note ends at 0.5 s, the rest at 0.75 s,
  // the second note at 1.5 s and the last at 2 s.
  auto clip = AudioSynth::Tune("tune", {{c, 1}, {0, 0.5f}, {e, 1.5f}, {c, 1}}, 120);
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->Length(), 4 * 0.5, 1e-4);
  EXPECT_NEAR(Frequency(*clip, 0.1, 0.4), c, c * 0.02);
  EXPECT_NEAR(Frequency(*clip, 0.85, 1.45), e, e * 0.02);
  // The rest covers samples 22050 to 33075; 100 are trimmed at each side to keep clear of the
  // neighbouring notes. The slice becomes a clip because Peak takes one.
  EXPECT_EQ(Peak(*AudioClip::FromInt16("rest", 44100, 1,
                                       {clip->Int16Samples().begin() + 22050 + 100,
                                        clip->Int16Samples().begin() + 33075 - 100})),
            0)
      << "the rest is silent";
  const auto& s = clip->Int16Samples();
  EXPECT_LE(std::abs(s.front()), 200);
  EXPECT_LE(std::abs(s.back()), 200);
}

TEST(AudioClip, RejectsUnusableFormatsAndConvertsFloats) {
  EXPECT_FALSE(AudioClip::FromInt16("x", 44100, 3, {1, 2, 3}));
  EXPECT_FALSE(AudioClip::FromFloat("x", 0, 1, {0.5f}));
  // Five values make two stereo frames and a leftover. 1.5 is clamped to full scale, 0.5 * 32767
  // rounds up to 16384, and NaN turns into silence.
  auto stereo = AudioClip::FromFloat("s", 8000, 2, {1.5f, -1.0f, 0.5f, NAN, 0.25f});
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->FrameCount(), 2u) << "the partial frame is dropped";
  EXPECT_NEAR(stereo->Length(), 2.0 / 8000, 1e-12);
  EXPECT_EQ(stereo->ToInt16(), (std::vector<int16_t>{32767, -32767, 16384, 0}));
}

}  // namespace
