// Haptic pulses through the vibrator bridge, recorded headless.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/haptics/RecordingVibratorBackend.h"
#include "platform/haptics/VibratorBridge.h"
#include "shell/Haptic.h"
#include "tests/support/GameWorld.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;

namespace {

// Fires the static haptic calls in an otherwise empty world and reads back what the vibrator's
// recording backend received. The calls take no world argument, so a pulse must find its way to
// the device of the world that is alive at that moment. Each test therefore builds its world first
// and asks that same world for its recorder.
engine::SceneBuilder Empty() {
  return [](engine::World&) {};
}

engine::RecordingVibratorBackend& Recorder(GameWorld& g) {
  return *g.World().GetVibrator().Recorder();
}

// One operation and its expected result; ms doubles as a selector for the kind of check made.
struct Pulse {
  const char* name;
  std::function<void()> fire;
  int64_t ms;  // -1: nothing, 0: the default buzz
};

TEST(HapticPulses, EachOperationVibratesForItsLength) {
  const Pulse pulses[] = {
      {"Light", Haptic::LightTaptic, 25},
      {"Medium", Haptic::MediumTaptic, 50},
      {"Heavy", Haptic::HeavyTaptic, 75},
      {"Success", Haptic::NotificationSuccessTaptic, 25},
      {"Warning", Haptic::NotificationWarningTaptic, 50},
      {"Error", Haptic::NotificationErrorTaptic, 75},
      {"Duration", [] { Haptic::VibrateWithDuration(130); }, 130},
      {"Normal", Haptic::VibrateNormal, 0},
      {"Selection", Haptic::SelectionHaptic, -1},
  };
  GameWorld g(GameWorldOptions().WithScene(Empty()));
  for (const Pulse& p : pulses) {
    // Empties the record so that the size check below counts this operation's pulses alone.
    Recorder(g).Clear();
    p.fire();
    const auto& got = Recorder(g).Pulses();
    if (p.ms < 0) {
      EXPECT_TRUE(got.empty()) << p.name;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << p.name;
    // The default buzz is told apart by its flag, and its length is left unchecked because the
    // caller gives none.
    EXPECT_EQ(got[0].isDefault, p.ms == 0) << p.name;
    if (p.ms > 0) {
      EXPECT_EQ(got[0].milliseconds, p.ms) << p.name;
    }
  }
  EXPECT_TRUE(Haptic::isAndroid());
}

// Covers the fixed, default and caller-timed pulses, since support has to be checked on each of
// these paths.
TEST(HapticPulses, ADeviceWithoutVibrationFeelsNothing) {
  GameWorld g(GameWorldOptions().WithScene(Empty()));
  Recorder(g).SetSupported(false);
  Haptic::LightTaptic();
  Haptic::VibrateNormal();
  Haptic::VibrateWithDuration(40);
  EXPECT_TRUE(Recorder(g).Pulses().empty());
}

TEST(HapticPulses, HandlesKeptFromAnEarlierRunReachTheCurrentDevice) {
  // Held in an optional so the first world can be destroyed before the second is built, within one
  // test.
  std::optional<GameWorld> first(std::in_place, GameWorldOptions().WithScene(Empty()));
  Haptic::MediumTaptic();
  EXPECT_EQ(Recorder(*first).Lengths(), std::vector<int64_t>{50});
  first.reset();
  GameWorld second(GameWorldOptions().WithScene(Empty()));
  Haptic::HeavyTaptic();
  // A single 75 shows that the pulse reached the new recorder and that the earlier 50 did not
  // carry over.
  EXPECT_EQ(Recorder(second).Lengths(), std::vector<int64_t>{75});
}

}  // namespace
