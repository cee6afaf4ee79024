// The vibrator reached the way a phone build reaches it: host class, current
// activity, vibrator service, vibrate with a 64-bit count of milliseconds.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/haptics/JavaClass.h"
#include "platform/haptics/JavaRuntime.h"
#include "platform/haptics/RecordingVibratorBackend.h"
#include "platform/haptics/VibratorBridge.h"
#include "platform/headless/HeadlessRunner.h"

using namespace engine;

namespace {

// What the game's haptics keep once per run.
struct JavaPath {
  // Members initialise in declaration order, and each lookup needs the one before it: class, then
  // activity, then service. Reordering them would read a member that is not built yet.
  JavaClass host{VibratorBridge::kHostClass};
  JavaObject activity = host.GetStatic<JavaObject>("currentActivity");
  JavaObject vibrator = activity.Call<JavaObject>("getSystemService", "vibrator");

  // Support is asked on every pulse, not kept, so a change of device or backend counts from the
  // next call. The 64-bit parameter matters too, since the method is looked up by argument type.
  void Pulse(int64_t ms) const {
    if (VibratorBridge::SupportsVibration()) vibrator.CallVoid("vibrate", ms);
  }
};

const JavaPath& Path() {
  // Built on the first call and kept until the process ends, so the same handles serve many Engine
  // objects in turn.
  static const JavaPath path;
  return path;
}

TEST(HapticBridge, JavaPathReachesTheVibratorService) {
  Engine world;
  EXPECT_TRUE(Path().host.Exists());
  ASSERT_FALSE(Path().activity.IsNull());
  ASSERT_FALSE(Path().vibrator.IsNull());
  EXPECT_TRUE(Path().vibrator.Call<bool>("hasVibrator"));
  // A service name other than the vibrator's gives a null object here.
  EXPECT_TRUE(Path().activity.Call<JavaObject>("getSystemService", "audio").IsNull());
}

struct SupportCase {
  bool supported;
  std::vector<int64_t> felt;
};
// Cases print by name in test lists and failures.
void PrintTo(const SupportCase& c, std::ostream* os) {
  *os << (c.supported ? "WithVibrator" : "WithoutVibrator");
}

class HapticPulses : public ::testing::TestWithParam<SupportCase> {};

TEST_P(HapticPulses, RecordedOnlyWhenTheDeviceVibrates) {
  Engine world;
  HeadlessRunner run(world);
  // The handles may date from an earlier test, so the next check also shows that `hasVibrator`
  // asks the present device.
  world.GetVibrator().Recorder()->SetSupported(GetParam().supported);
  EXPECT_EQ(Path().vibrator.Call<bool>("hasVibrator"), GetParam().supported);
  run.RunFor(0.5);
  // Declaring `ms` as int64_t widens the int literals before they reach the call.
  for (int64_t ms : {25, 50, 75}) Path().Pulse(ms);
  run.RunFor(0.5);
  Path().Pulse(40);
  const auto& rec = *world.GetVibrator().Recorder();
  EXPECT_EQ(rec.Lengths(), GetParam().felt);
  // Without support the pulse list is empty, and indexing it would be out of range.
  if (GetParam().supported) {
    // Pulses 0 to 2 share the time 0.5 s and pulse 3 comes half a second later. The tolerance of
    // 0.02 covers one frame of 1/60 s.
    EXPECT_NEAR(rec.Pulses()[0].time, 0.5, 0.02);
    EXPECT_NEAR(rec.Pulses()[3].time, 1.0, 0.02);
  }
  // Even called straight, a device without a vibrator feels nothing.
  Path().vibrator.CallVoid("vibrate", int64_t{10});
  // `rec` is a reference, so it sees the direct call too: 4 + 1 = 5 lengths with a vibrator, 0 + 0
  // without.
  EXPECT_EQ(rec.Lengths().size(), GetParam().felt.size() + (GetParam().supported ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Devices, HapticPulses,
                         ::testing::Values(SupportCase{true, {25, 50, 75, 40}},
                                           SupportCase{false, {}}),
                         [](const auto& info) {
                           // Test name suffixes must be unique and may not contain spaces or
                           // punctuation.
                           return info.param.supported ? "WithVibrator" : "WithoutVibrator";
                         });

TEST(HapticBridge, HandlesKeptInStaticsFollowTheCurrentWorld) {
  const JavaPath& path = Path();
  {
    // The inner scope destroys this Engine before the second one is created.
    Engine first;
    path.Pulse(25);
    EXPECT_EQ(first.GetVibrator().Recorder()->Lengths(), std::vector<int64_t>{25});
  }
  Engine second;
  path.Pulse(75);
  // Only 75 is here: the kept handle reached the new recorder, and the earlier 25 stayed with the
  // first.
  EXPECT_EQ(second.GetVibrator().Recorder()->Lengths(), std::vector<int64_t>{75});
}

TEST(HapticBridge, WrongArgumentTypesFindNoMethodAndVibrateNothing) {
  Engine world;
  auto& rt = JavaRuntime::Get();
  // The runtime is shared by the whole process, so errors are counted from this baseline.
  const size_t errors = rt.ErrorCount();
  Path().vibrator.CallVoid("vibrate", 25);  // an int, not a long
  EXPECT_EQ(rt.ErrorCount(), errors + 1);
  // Read before the next failing call can replace the message.
  EXPECT_NE(rt.LastError().find("vibrate(I)"), std::string::npos) << rt.LastError();
  Path().vibrator.CallVoid("buzz", int64_t{25});
  JavaObject().CallVoid("vibrate", int64_t{25});
  EXPECT_TRUE(JavaClass("com.nursery.engine.Missing").GetStatic<JavaObject>("x").IsNull());
  // One error for the int argument, then one each for the unknown method, the null object and the
  // unknown class.
  EXPECT_EQ(rt.ErrorCount(), errors + 4);
  EXPECT_TRUE(world.GetVibrator().Recorder()->Pulses().empty());
}

TEST(HapticBridge, DefaultBuzzAndNonPositiveLengths) {
  Engine world;
  // Takes no world and still reaches the current one. It is the single pulse recorded, as lengths
  // 0 and -5 are dropped.
  VibratorBridge::HandheldVibrate();
  world.GetVibrator().Vibrate(0);
  world.GetVibrator().Vibrate(-5);
  const auto& pulses = world.GetVibrator().Recorder()->Pulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_TRUE(pulses[0].isDefault);
}

// The desktop installs its own backend (rumble); the Java path uses it as is.
class FakeRumble : public VibratorBackend {
 public:
  bool connected = false;
  std::vector<int64_t> felt;
  int defaults = 0;
  bool Supported() override { return connected; }
  void Vibrate(int64_t ms) override { felt.push_back(ms); }
  void VibrateDefault() override { ++defaults; }
};

TEST(HapticBridge, AnInstalledBackendDecidesSupportAndFeelsThePulses) {
  Engine world;
  auto owned = std::make_unique<FakeRumble>();
  // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
  // reference stays good while the vibrator keeps the backend.
  FakeRumble& rumble = *owned;
  world.GetVibrator().SetBackend(std::move(owned));
  EXPECT_EQ(world.GetVibrator().Recorder(), nullptr);
  Path().Pulse(50);
  world.GetVibrator().VibrateDefault();
  EXPECT_TRUE(rumble.felt.empty());
  rumble.connected = true;  // a controller was plugged in
  Path().Pulse(50);
  world.GetVibrator().VibrateDefault();
  EXPECT_EQ(rumble.felt, std::vector<int64_t>{50});
  // One, not two: the default buzz requested while disconnected never reached the backend.
  EXPECT_EQ(rumble.defaults, 1);
}

}  // namespace
