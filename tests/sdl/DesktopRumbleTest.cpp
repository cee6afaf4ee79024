// Controllers end to end through SDL's virtual joysticks: hot-plug opens and
// closes them, their left stick reaches Input::Stick, and the rumble vibrator
// drives their motors only while one that can rumble is plugged in.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Input.h"
#include "platform/sdl/SdlControllers.h"
#include "platform/sdl/SdlInputTranslator.h"
#include "platform/sdl/SdlRumbleVibrator.h"

namespace engine {
namespace {

struct Motors {
  std::vector<std::pair<Uint16, Uint16>> calls;
};

int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  static_cast<Motors*>(userdata)->calls.push_back({low, high});
  return 0;
}

class DesktopRumbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(kSystems), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    pads.reset();  // closes what is still open before the subsystem goes
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(kSystems);
  }

  // A gamepad-shaped virtual joystick; with `motors` it can rumble.
  int Attach(Motors* motors) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    d.userdata = motors;
    if (motors) d.Rumble = RecordRumble;
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    Pump();
    return index;
  }
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translator.Handle(e);
  }
  SDL_Joystick* Joystick(int index) {
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  }

  static constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
  // Closing a rumbling pad stops its motors, so they outlive the pads.
  Motors motors, moreMotors;
  Input input;
  std::shared_ptr<SdlControllers> pads = std::make_shared<SdlControllers>();
  SdlControllers& controllers = *pads;
  SdlInputTranslator translator{input, pads.get()};
  SdlRumbleVibrator vibrator{pads};
};

TEST_F(DesktopRumbleTest, HotPluggedPadSteersAndRumbles) {
  EXPECT_FALSE(vibrator.Supported());
  vibrator.Vibrate(50);  // nobody to shake: no effect, no error

  const int index = Attach(&motors);
  ASSERT_EQ(controllers.Count(), 1u) << "the added event opens the pad";
  EXPECT_TRUE(vibrator.Supported());

  SDL_Joystick* js = Joystick(index);
  ASSERT_TRUE(js);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, 0);
  Pump();
  EXPECT_NEAR(input.Stick().x, 1, 1e-3f);
  EXPECT_NEAR(input.Stick().y, 0, 1e-3f);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // pulled towards the player
  Pump();
  EXPECT_NEAR(input.Stick().x, 0, 1e-3f);
  EXPECT_NEAR(input.Stick().y, -1, 1e-3f);

  vibrator.Vibrate(25);
  ASSERT_EQ(motors.calls.size(), 1u);
  EXPECT_GT(motors.calls[0].first + motors.calls[0].second, 0);
  vibrator.Vibrate(0);  // no pulse at all, and no stop of the running one
  vibrator.Vibrate(-3);
  EXPECT_EQ(motors.calls.size(), 1u);

  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  Pump();
  EXPECT_EQ(controllers.Count(), 0u);
  EXPECT_FALSE(vibrator.Supported());
  EXPECT_EQ(input.Stick(), Vec2(0)) << "an unplugged pad must not keep steering";
}

TEST_F(DesktopRumbleTest, PadWithoutMotorsIsNoVibrator) {
  Attach(nullptr);
  ASSERT_EQ(controllers.Count(), 1u);
  EXPECT_FALSE(vibrator.Supported());
  Attach(&moreMotors);
  ASSERT_EQ(controllers.Count(), 2u);
  EXPECT_TRUE(vibrator.Supported());
  vibrator.VibrateDefault();
  EXPECT_EQ(moreMotors.calls.size(), 1u);
}

TEST_F(DesktopRumbleTest, VibratorOutlivingTheControllersIsUnsupported) {
  Attach(&motors);
  ASSERT_TRUE(vibrator.Supported());
  // The app (and its controllers) goes first; the World's bridge keeps the vibrator.
  SdlRumbleVibrator orphan{std::weak_ptr<SdlControllers>(pads)};
  pads.reset();
  EXPECT_FALSE(orphan.Supported());
  orphan.Vibrate(50);
  EXPECT_TRUE(motors.calls.empty());
}

TEST_F(DesktopRumbleTest, PadsAttachedBeforeListeningAreOpenedOnce) {
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  ASSERT_GE(SDL_JoystickAttachVirtualEx(&d), 0);
  controllers.OpenAttached();
  EXPECT_EQ(controllers.Count(), 1u);
  Pump();  // the queued added event names the same pad
  EXPECT_EQ(controllers.Count(), 1u);
}

}  // namespace
}  // namespace engine
