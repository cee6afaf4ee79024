// Frame pacing on a fake clock: frames held to the display's rate where vsync
// does not do it, long frames never made up for by a burst, and the desktop
// loop paced end to end with its counter and sleep injected.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/sdl/DesktopApp.h"
#include "platform/sdl/FramePacer.h"
#include "tests/support/gl/DesktopDriverPins.h"

namespace engine {
namespace {

// Runs `frames` frames: each works `busy(i)` seconds, then its swap blocks
// `swap` seconds (a vsync that throttles), then the pacer's sleep runs, waking
// `late` seconds after it was due. Returns the seconds per frame on average.
struct Paced {
  double perFrame = 0;
  int sleeps = 0;
};
Paced Simulate(FramePacer& pacer, int frames, const std::function<double(int)>& busy,
               double swap = 0, double late = 0) {
  double now = 0;
  Paced r;
  for (int i = 0; i < frames; ++i) {
    now += busy(i) + swap;
    const double wait = pacer.AfterSwap(now);
    if (wait > 0) {
      ++r.sleeps;
      now += wait + late;
    }
  }
  r.perFrame = now / frames;
  return r;
}

TEST(FramePacer, HoldsQuickFramesToTheRefreshRate) {
  struct Case {
    double hz;
    bool vsync;
    double swap, late, expectedPeriod;
  } cases[] = {
      {60, false, 0, 0, 1 / 60.0},
      {0, false, 0, 0, 1 / 60.0},  // unknown refresh: 60 Hz
      {144, false, 0, 0, 1 / 144.0},
      {60, false, 0, 0.0007, 1 / 60.0},  // sleeps that wake late do not slow the rate
      {60, true, 0, 0, 1 / 60.0},        // vsync granted but not throttling (software GL)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz, vsync " << c.vsync << ", late " << c.late);
    FramePacer pacer(c.hz, c.vsync);
    const Paced r = Simulate(
        pacer, 1200, [](int) { return 0.002; }, c.swap, c.late);
    EXPECT_TRUE(pacer.Sleeping());
    EXPECT_NEAR(r.perFrame, c.expectedPeriod, c.expectedPeriod * 0.03);
    EXPECT_GT(r.sleeps, 1100);
  }
}

TEST(FramePacer, LeavesAThrottlingVsyncAlone) {
  FramePacer pacer(60, true);
  const Paced r = Simulate(
      pacer, 600, [](int) { return 0.003; }, 1 / 60.0 - 0.003);
  EXPECT_FALSE(pacer.Sleeping());
  EXPECT_EQ(r.sleeps, 0);
}

TEST(FramePacer, LongFramesAndStallsAreNotMadeUpForWithABurst) {
  FramePacer pacer(60, false);
  // Frames of 30 ms: slower than the display, never a sleep.
  EXPECT_EQ(Simulate(pacer, 100, [](int) { return 0.030; }).sleeps, 0);

  // Quick frames around one 0.5 s stall: right after it the pacer waits again
  // within a frame or so instead of letting the lost frames through at once.
  FramePacer again(60, false);
  double now = 0;
  int unpacedAfterStall = 0;
  for (int i = 0; i < 120; ++i) {
    now += i == 60 ? 0.5 : 0.002;
    const double wait = again.AfterSwap(now);
    if (i > 60 && i < 70 && wait == 0) ++unpacedAfterStall;
    now += wait;
  }
  EXPECT_LE(unpacedAfterStall, 1);
}

// The desktop loop on the offscreen driver (its swap returns at once) with a
// fake counter that only the injected sleep moves: paced to 60 frames a second.
TEST(FramePacer, TheDesktopLoopSleepsOutTheRestOfEachFrame) {
  Engine world;
  uint64_t ticks = 0;
  constexpr uint64_t kHz = 1000000;
  int sleeps = 0;
  DesktopAppConfig config;
  config.window.hidden = true;
  config.refreshRate = 60;
  config.counter = [&] { return ticks; };
  config.counterFrequency = kHz;
  config.sleep = [&](double s) {
    ++sleeps;
    ticks += static_cast<uint64_t>(s * kHz + 0.5);
  };
  std::string error;
  auto app = DesktopApp::Create(world, config, &error);
  ASSERT_TRUE(app) << error;
  PinLoadedLibraries();
  int whole = 0;
  for (int i = 0; i < 240; ++i) {
    ASSERT_TRUE(app->Step());
    // Paced frames are whole refreshes to the game, though the counter
    // reads them a tick or so off.
    whole += app->LastFrameTime() == float(1 / 60.0);
  }
  EXPECT_GE(whole, 240 - FramePacer::kProbeFrames - 2);
  EXPECT_TRUE(app->Pacer().Sleeping());
  // The first frames may go unpaced while a claimed vsync is watched.
  EXPECT_GE(sleeps, 240 - FramePacer::kProbeFrames - 2);
  EXPECT_NEAR(static_cast<double>(ticks) / kHz, sleeps / 60.0, 0.05);
  EXPECT_NEAR(app->LastFrameTime(), 1 / 60.0, 0.001);  // what the game sees
}

}  // namespace
}  // namespace engine
