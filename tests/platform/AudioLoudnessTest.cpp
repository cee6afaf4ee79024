// The loudness measure the sound table is held to: the ear's weighting by
// pitch, the short window, loops read as heard.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/Loudness.h"

using namespace engine;

namespace {

constexpr double kSineRms = 1 / std::numbers::sqrt2;  // of a sine of amplitude 1

double Db(double ratio) {
  return 20 * std::log10(ratio);
}

// A steady sine of amplitude 1 and no envelope.
std::shared_ptr<AudioClip> Sine(float frequency, float seconds, int rate = 44100) {
  return AudioSynth::Tone("sine", AudioSynth::Wave::kSine, frequency, seconds, 1.0f, {0, 0, 1, 0},
                          rate);
}

struct WeightCase {
  float frequency;
  int rate;
  double db;  // against the plain RMS of the sine
};

class LoudnessWeighting : public testing::TestWithParam<WeightCase> {};

// The weighting's known curve: a touch above 0 dB at 1 kHz, +4 dB shelf in
// the treble, a cut in the deep bass; the same at either common rate.
TEST_P(LoudnessWeighting, ASteadySineReadsAtTheWeightedLevelOfItsPitch) {
  const WeightCase c = GetParam();
  const double level = Loudness::Typical(*Sine(c.frequency, 0.5f, c.rate));
  EXPECT_NEAR(Db(level / kSineRms), c.db, 0.15) << c.frequency << " Hz";
  // A steady tone has no louder window than its typical one.
  EXPECT_NEAR(Loudness::Loudest(*Sine(c.frequency, 0.5f, c.rate)), level, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Pitches, LoudnessWeighting,
                         testing::Values(WeightCase{30, 44100, -8.3}, WeightCase{100, 44100, -1.1},
                                         WeightCase{1000, 44100, 0.7}, WeightCase{1000, 48000, 0.7},
                                         WeightCase{2200, 44100, 3.3}, WeightCase{8000, 44100, 4.0},
                                         WeightCase{8000, 22050, 4.0}));

TEST(Loudness, AClipShorterThanTheWindowCountsWithTheSilenceAfterIt) {
  // Half a window of tone holds half a window's energy: 3 dB under the held tone.
  const double held = Loudness::Loudest(*Sine(1000, 0.5f));
  const double tick = Loudness::Loudest(*Sine(1000, 0.025f));
  EXPECT_NEAR(Db(tick / held), -3.0, 0.3);
  EXPECT_EQ(Loudness::Loudest(*Sine(1000, 0.0f)), 0.0f);
}

TEST(Loudness, AShortBurstIsFoundWhereverItSitsInALongClip) {
  // 1 s of silence with 60 ms of tone at 0.4 s: the loudest window is the burst's,
  // while the typical one is silence.
  std::vector<int16_t> s(44100, 0);
  for (size_t i = 17640; i < 17640 + 2646; ++i)
    s[i] = int16_t(std::lround(32767 * std::sin(2 * std::numbers::pi * 1000 * i / 44100.0)));
  auto clip = AudioClip::FromInt16("burst", 44100, 1, s);
  EXPECT_NEAR(Db(Loudness::Loudest(*clip) / kSineRms), 0.7, 0.2);
  EXPECT_LT(Loudness::Typical(*clip), 0.001f);
}

TEST(Loudness, ALoopIsReadAcrossItsSeam) {
  // Tone in the last and first 30 ms only: played once it never fills a window,
  // looped the windows across the seam hold 60 ms of it.
  const int rate = 44100;
  std::vector<int16_t> s(rate / 2, 0);
  const size_t edge = size_t(0.03 * rate);
  for (size_t i = 0; i < s.size(); ++i)
    if (i < edge || i >= s.size() - edge)
      s[i] = int16_t(std::lround(32767 * std::sin(2 * std::numbers::pi * 1000 * i / rate)));
  auto clip = AudioClip::FromInt16("seam", rate, 1, s);
  const auto once = Loudness::WindowLevels(*clip, false);
  const auto looped = Loudness::WindowLevels(*clip, true);
  const float onceMax = *std::max_element(once.begin(), once.end());
  const float loopMax = *std::max_element(looped.begin(), looped.end());
  EXPECT_NEAR(Db(loopMax / kSineRms), 0.7, 0.3);
  EXPECT_LT(Db(onceMax / loopMax), -1.5);
}

TEST(Loudness, PitchAndFormatChangeWhatIsHeard) {
  // Played four times faster, a 1 kHz tone is a 4 kHz one: the treble shelf lifts it.
  auto tone = Sine(1000, 0.5f);
  EXPECT_NEAR(Db(Loudness::Typical(*tone, true, 4.0f) / kSineRms), 3.97, 0.15);
  // The same samples as floats, and as two equal channels (their energies add).
  std::vector<float> f, st;
  for (int16_t v : tone->Int16Samples()) {
    f.push_back(v / 32768.0f);
    st.push_back(v / 32768.0f);
    st.push_back(v / 32768.0f);
  }
  const float mono = Loudness::Typical(*tone, true);
  EXPECT_NEAR(Loudness::Typical(*AudioClip::FromFloat("f", 44100, 1, f), true), mono, 1e-3);
  EXPECT_NEAR(Loudness::Typical(*AudioClip::FromFloat("st", 44100, 2, st), true),
              mono * std::numbers::sqrt2, 2e-3);
}

}  // namespace
