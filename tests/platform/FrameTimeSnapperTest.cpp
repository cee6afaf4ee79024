// Frame times snapped to the display's refresh, frame by frame on simulated
// clocks: frames on the refresh play as whole refreshes though the clock reads
// them early or late, the game's time never drifts from the clock's over a
// long run, frames off the refresh and stalls play as measured, and a
// browser's unknown refresh rate is learnt from its frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/FrameTimeSnapper.h"

namespace engine {
namespace {

constexpr double k60 = 1.0 / 60;

// Seeded noise in [-1, 1].
struct Noise {
  uint32_t state = 1;
  double Next() {
    state = state * 1103515245u + 12345u;
    return double((state >> 8) & 0xffff) / 32767.5 - 1;
  }
};

// Plays `frames` frames whose clock reads come at `read(i)` seconds (i from
// 0; frame i measures read(i) - read(i - 1)), checking at every frame that
// the game's time moves with the clock's but for what is carried, and that
// what is carried stays within `drift`. The frame times played.
std::vector<float> Play(FrameTimeSnapper& snap, int frames, const std::function<double(int)>& read,
                        double drift) {
  std::vector<float> played;
  double clock = 0, game = 0;
  const double carried = snap.Carry();
  for (int i = 1; i <= frames; ++i) {
    const double measured = read(i) - read(i - 1);
    const float dt = snap.Next(measured);
    EXPECT_GE(dt, 0.0f);
    clock += measured;
    game += dt;
    played.push_back(dt);
    EXPECT_NEAR(clock - game, snap.Carry() - carried, 1e-9) << "frame " << i;
    if (std::abs(snap.Carry()) > drift) {
      ADD_FAILURE() << "frame " << i << ": the game's time is " << -snap.Carry() * 1000
                    << " ms off the clock's";
      break;
    }
  }
  return played;
}

TEST(FrameTimeSnapper, FramesOnTheRefreshPlayAsWholeRefreshesThoughReadEarlyOrLate) {
  // A 60 Hz display: most frames one refresh, every 37th two (a missed
  // refresh), every 211th three; the clock read up to 2 ms either side of the
  // refresh (a late wake from a sleep, events polled first).
  std::vector<int> refreshes{0};
  for (int i = 1; i <= 3000; ++i)
    refreshes.push_back(refreshes.back() + (i % 211 == 0 ? 3 : i % 37 == 0 ? 2 : 1));
  Noise noise;
  std::vector<double> reads;
  for (int r : refreshes) reads.push_back(r * k60 + 0.002 * noise.Next());
  FrameTimeSnapper snap(k60);
  const std::vector<float> played = Play(
      snap, 3000, [&](int i) { return reads[i]; }, k60 / 4);
  size_t first = 0;  // it starts at a frame measured near the refresh
  while (first < played.size() && !(played[first] == float(k60))) ++first;
  ASSERT_LT(first, 20u);
  for (size_t i = first; i < played.size(); ++i) {
    const int whole = refreshes[i + 1] - refreshes[i];
    ASSERT_EQ(played[i], float(whole * k60)) << "frame " << i + 1 << " of " << whole;
  }
  EXPECT_TRUE(snap.Snapping());
}

TEST(FrameTimeSnapper, TheGamesTimeStaysWithTheClocksOverALongRun) {
  // A million frames of a display a little slower than it says (59.94 Hz
  // told as 60), read with jitter: the time carried is paid back as it
  // grows, never more than a quarter of a refresh, and most frames still snap.
  Noise noise;
  const double period = 1 / 59.94;
  double last = 0;
  std::vector<double> reads{0};
  FrameTimeSnapper snap(k60);
  double clock = 0, game = 0, worst = 0;
  int snapped = 0;
  const int frames = 1000000;
  for (int i = 1; i <= frames; ++i) {
    const double read = i * period + 0.001 * noise.Next();
    const float dt = snap.Next(read - last);
    clock += read - last;
    last = read;
    game += dt;
    snapped += snap.Snapping();
    worst = std::max(worst, std::abs(clock - game));
  }
  EXPECT_LE(worst, k60 / 4 + 1e-6);
  EXPECT_NEAR(clock - game, snap.Carry(), 1e-6);
  EXPECT_GT(snapped, frames * 9 / 10);
}

TEST(FrameTimeSnapper, FramesOffTheRefreshPlayAsMeasured) {
  // Steady rates the 60 Hz display does not hold (frames slower than a
  // refresh with no vsync to wait for): no snap, no uneven steps.
  for (double hz : {50.0, 45.0, 37.0, 25.0, 200.0}) {
    SCOPED_TRACE(hz);
    FrameTimeSnapper snap(k60);
    // To a tenth of a millisecond, the rest carried.
    const std::vector<float> played = Play(
        snap, 600, [&](int i) { return i / hz; }, 2 * FrameTimeSnapper::kStep);
    for (float dt : played) ASSERT_NEAR(dt, 1 / hz, FrameTimeSnapper::kStep);
    EXPECT_FALSE(snap.Snapping());
  }
}

TEST(FrameTimeSnapper, AStallPlaysAsCutAndTheFramesAfterItSnapAgain) {
  FrameTimeSnapper snap(k60, 0.1f);
  snap.Next(k60);
  EXPECT_EQ(snap.Next(k60 + 0.003), float(k60));  // read late: time carried
  EXPECT_TRUE(snap.Snapping());
  EXPECT_GT(snap.Carry(), 0.0029);
  // Half a second: it plays as the longest frame, and nothing carried into
  // it is played after it.
  EXPECT_EQ(snap.Next(0.5), 0.1f);
  EXPECT_EQ(snap.Carry(), 0);
  EXPECT_FALSE(snap.Snapping());
  EXPECT_EQ(snap.Next(k60), float(k60));
  EXPECT_TRUE(snap.Snapping());
}

TEST(FrameTimeSnapper, AFrameTimeIsNeverNegative) {
  // Read early, the game is ahead of the clock; two frames with no time
  // between them then play no time at all, and the debt is paid later.
  FrameTimeSnapper snap(k60);
  const double measured[] = {k60, k60 - 0.003, 0, 0, k60, k60, k60 + 0.003, k60};
  double clock = 0, game = 0;
  for (double m : measured) {
    const float dt = snap.Next(m);
    EXPECT_GE(dt, 0.0f);
    clock += m;
    game += dt;
  }
  EXPECT_NEAR(clock - game, snap.Carry(), 1e-9);
  EXPECT_LE(std::abs(snap.Carry()), k60 / 4);
}

TEST(FrameTimeSnapper, AnUnknownRefreshRateIsLearntFromTheFrames) {
  struct Case {
    const char* what;
    std::function<double(int)> read;
    double period;  // learnt, 0: none
  };
  Noise noise;
  std::vector<double> irregular{0};
  for (int i = 0; i < 400; ++i)
    irregular.push_back(irregular.back() + 0.045 + 0.015 * noise.Next());
  // A page too slow for every refresh: frames of one, two and three.
  std::vector<int> slow{0};
  for (int i = 1; i < 400; ++i) slow.push_back(slow.back() + 1 + (i % 3 == 0) + (i % 7 == 0));
  const Case cases[] = {
      {"60 Hz", [](int i) { return i * k60 + (i % 3) * 0.0007; }, k60},
      {"60 Hz, a page too slow for it", [&](int i) { return slow[i] * k60; }, k60},
      {"144 Hz", [](int i) { return i / 144.0 + (i % 2) * 0.0004; }, 1 / 144.0},
      {"a 59.94 Hz display", [](int i) { return i / 59.94; }, k60},
      {"120 Hz with a missed refresh now and then", [](int i) { return (i + i / 10) / 120.0; },
       1 / 120.0},
      {"frames of no steady rate", [&](int i) { return irregular[i]; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameTimeSnapper snap(0);
    // Played as measured until it knows the rate.
    for (size_t i = 1; i < FrameTimeSnapper::kLearnFrames; ++i) {
      EXPECT_NEAR(snap.Next(c.read(i) - c.read(i - 1)), c.read(i) - c.read(i - 1),
                  FrameTimeSnapper::kStep);
      EXPECT_EQ(snap.Period(), 0);
    }
    Play(
        snap, 300, [&](int i) { return c.read(i + FrameTimeSnapper::kLearnFrames - 1); },
        c.period > 0 ? c.period / 4 : 2 * FrameTimeSnapper::kStep);
    EXPECT_NEAR(snap.Period(), c.period, 1e-12);
    EXPECT_EQ(snap.Snapping(), c.period > 0);
  }
  // A display that changes its rate (a phone saving power) is followed.
  FrameTimeSnapper snap(0);
  Play(
      snap, 100, [](int i) { return i / 120.0; }, 1e-3);
  EXPECT_NEAR(snap.Period(), 1 / 120.0, 1e-12);
  Play(
      snap, 100, [](int i) { return i / 60.0; }, 1e-3);
  EXPECT_NEAR(snap.Period(), k60, 1e-12);
  EXPECT_EQ(snap.Next(k60), float(k60));
}

}  // namespace
}  // namespace engine
