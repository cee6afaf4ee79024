// SDL events through the translator into the engine's Input, as the game's
// frame sees them. Events go through SDL's own queue (SDL_PushEvent) where
// that path matters; SDL runs with the offscreen video driver, no window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/sdl/SdlControllers.h"
#include "platform/sdl/SdlInputTranslator.h"

namespace engine {
namespace {

// What the game reads during one frame's per-frame step.
struct Seen {
  // True just in the frame that took the press; aHeld stays true until the key comes up.
  bool aDown = false;
  bool aHeld = false;
  Vec2 arrows{0};
  Vec2 stick{0};
};

// Samples Input from inside world.Frame, so a test checks what a component would read in that
// frame and not what Input holds before or after it.
class Recorder : public Component {
 public:
  // Not owned. It points at the fixture's vector and must be set before the first frame, since
  // OnUpdate dereferences it without a check.
  std::vector<Seen>* log = nullptr;
  void OnUpdate() override {
    const Input& in = GetWorld().GetInput();
    log->push_back({in.GetKeyDown(Key::A), in.GetKey(Key::A), in.ArrowDirection(), in.Stick()});
  }
};

// The pressed or released state follows from the type, so the two cannot disagree. A nonzero
// repeat marks the event as the system's key repeat.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  return e;
}

// The default which of 0 stands for a real mouse. Pass SDL_TOUCH_MOUSEID to imitate the mouse
// events SDL makes up from touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels. The default
// touch id is an ordinary device; SDL_MOUSE_TOUCHID marks touches that SDL makes up from the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// No controller is opened in these tests: which is just an instance id that tells one pad's events
// from another's.
SDL_Event Axis(SDL_JoystickID which, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

// For a removal SDL puts the instance id in which, the same id that axis events carry, so the
// translator can match it to the pad that was steering.
SDL_Event Removed(SDL_JoystickID which) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = which;
  return e;
}

class InputTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(kSystems), 0) << SDL_GetError();
    // Starting the subsystems can queue events of its own, such as attached controllers. They are
    // dropped so that the tests see just what they push.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    world.Build([&] { world.CreateNode("recorder").AddComponent<Recorder>().log = &log; });
  }
  // SDL counts subsystem starts, so this must name the same set that SetUp started.
  void TearDown() override { SDL_QuitSubSystem(kSystems); }

  // SDL_PushEvent wants a non-const pointer, hence the copy. It returns 1 when the event was
  // queued, 0 when a filter dropped it and a negative number on error. A failed ASSERT leaves this
  // helper but not the calling test.
  void Push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  // What the desktop loop does before each frame.
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translator.Handle(e);
  }
  // The reference points into log and goes stale when a later frame grows the vector. Tests that
  // compare several frames therefore copy the result into a Seen of their own.
  const Seen& Frame() {
    Pump();
    world.Frame(1.0f / 60);
    return log.back();
  }
  Input& input() { return world.GetInput(); }

  static constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
  Engine world;
  std::vector<Seen> log;
  // Declared after world because it is built on world's Input, and members are initialized in
  // order of declaration.
  SdlInputTranslator translator{world.GetInput()};
};

TEST_F(InputTranslatorTest, KeyDownLastsOneFrameAndRepeatsAddNone) {
  Push(KeyEvent(SDL_KEYDOWN, SDLK_a));
  const Seen first = Frame();
  EXPECT_TRUE(first.aDown);
  EXPECT_TRUE(first.aHeld);

  // Held: the system's key repeat arrives, but the game saw its one key-down.
  Push(KeyEvent(SDL_KEYDOWN, SDLK_a, 1));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_a, 1));
  const Seen held = Frame();
  EXPECT_FALSE(held.aDown);
  EXPECT_TRUE(held.aHeld);

  Push(KeyEvent(SDL_KEYUP, SDLK_a));
  const Seen released = Frame();
  EXPECT_FALSE(released.aDown);
  EXPECT_FALSE(released.aHeld);

  // Pressed again: a fresh key-down.
  Push(KeyEvent(SDL_KEYDOWN, SDLK_a));
  EXPECT_TRUE(Frame().aDown);
}

TEST_F(InputTranslatorTest, MapsTheGamesKeys) {
  const struct {
    SDL_Keycode sym;
    Key key;
  } cases[] = {
      {SDLK_a, Key::A},
      {SDLK_m, Key::M},
      {SDLK_z, Key::Z},
      {SDLK_SPACE, Key::Space},
      {SDLK_ESCAPE, Key::Escape},
      {SDLK_RETURN, Key::Return},
      {SDLK_KP_ENTER, Key::Return},
      {SDLK_F11, Key::F11},
      {SDLK_F12, Key::F12},
      {SDLK_LEFT, Key::Left},
      {SDLK_RIGHT, Key::Right},
      {SDLK_UP, Key::Up},
      {SDLK_DOWN, Key::Down},
      {SDLK_1, Key::Unknown},
      {SDLK_LSHIFT, Key::Unknown},
      {SDLK_F1, Key::Unknown},
  };
  // These events skip SDL's queue and go straight to Handle, so its return value can be checked
  // too.
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    EXPECT_EQ(SdlInputTranslator::MapKey(c.sym), c.key);
    if (c.key == Key::Unknown) continue;
    EXPECT_TRUE(translator.Handle(KeyEvent(SDL_KEYDOWN, c.sym)));
    EXPECT_TRUE(input().GetKeyDown(c.key));
    translator.Handle(KeyEvent(SDL_KEYUP, c.sym));
    EXPECT_FALSE(input().GetKey(c.key));
    // No world frame runs in this loop, so the input frame is closed by hand. Key::Return is in
    // the table twice, and a key-down left from the first case could hide a failure in the keypad
    // case.
    input().EndFrame();
  }
}

TEST_F(InputTranslatorTest, ArrowKeysSteerAsADirection) {
  const struct {
    std::vector<SDL_Keycode> held;
    Vec2 direction;
  } cases[] = {
      {{SDLK_RIGHT}, {1, 0}},
      {{SDLK_UP}, {0, 1}},
      {{SDLK_DOWN, SDLK_LEFT}, {-1, -1}},
      {{SDLK_LEFT, SDLK_RIGHT}, {0, 0}},
      {{}, {0, 0}},
  };
  for (const auto& c : cases) {
    for (SDL_Keycode k : c.held) Push(KeyEvent(SDL_KEYDOWN, k));
    const Seen seen = Frame();
    // The comparison is exact: two keys give (-1, -1), not a diagonal cut to length 1, and
    // opposite keys cancel to 0.
    EXPECT_EQ(seen.arrows, c.direction) << c.held.size() << " keys";
    for (SDL_Keycode k : c.held) Push(KeyEvent(SDL_KEYUP, k));
    // Everything is let go before the next case, because all cases share one Input.
    EXPECT_EQ(Frame().arrows, Vec2(0));
  }
}

// Phase and id must match exactly. The position gets a thousandth of a pixel of slack because
// finger positions come from float products such as 0.1 x 540.
bool Same(const PointerEvent& e, PointerPhase phase, int id, Vec2 pos) {
  return e.phase == phase && e.pointerId == id && glm::distance(e.position, pos) < 1e-3f;
}

TEST_F(InputTranslatorTest, MouseDragIsPointerZero) {
  Push(MouseMotion(5, 5));  // hovering: not a drag
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 700, SDL_BUTTON_RIGHT));
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 700));
  Push(MouseMotion(140, 650));
  Push(MouseMotion(180, 600, SDL_TOUCH_MOUSEID));  // SDL's copy of a touch
  Push(MouseButton(SDL_MOUSEBUTTONUP, 150, 640));
  Push(MouseMotion(200, 200));  // released: hovering again
  // Pump without a frame, so that the test itself takes the pointer events out of Input.
  Pump();
  const auto events = input().TakePointerEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(Same(events[0], PointerPhase::Down, 0, {100, 700}));
  EXPECT_TRUE(Same(events[1], PointerPhase::Move, 0, {140, 650}));
  EXPECT_TRUE(Same(events[2], PointerPhase::Up, 0, {150, 640}));
}

TEST_F(InputTranslatorTest, FingersAreNumberedFromOneInWindowPixels) {
  // Finger fractions are scaled by this size: (0.5, 0.25) becomes (270, 240). Y still runs
  // downward, as in SDL.
  input().SetWindowSize({540, 960});
  Push(Finger(SDL_FINGERDOWN, 71, 0.5f, 0.25f));
  Push(Finger(SDL_FINGERDOWN, 33, 0.1f, 0.9f));
  Push(Finger(SDL_FINGERMOTION, 71, 0.6f, 0.5f));
  Push(Finger(SDL_FINGERMOTION, 99, 0.2f, 0.2f));                  // never went down
  Push(Finger(SDL_FINGERDOWN, 5, 0.3f, 0.3f, SDL_MOUSE_TOUCHID));  // the mouse's copy
  Push(Finger(SDL_FINGERUP, 71, 0.6f, 0.5f));
  Push(Finger(SDL_FINGERDOWN, 12, 1.0f, 1.0f));  // takes the freed first slot
  Push(Finger(SDL_FINGERUP, 33, 0.1f, 0.9f));
  Pump();
  const auto ev = input().TakePointerEvents();
  // Eight events went in. The motion of finger 99 and the mouse's copy give nothing, and neither
  // uses up a number. Finger 12 gets 1 again because 71 has lifted, while 33 keeps 2 until its own
  // release.
  ASSERT_EQ(ev.size(), 6u);
  EXPECT_TRUE(Same(ev[0], PointerPhase::Down, 1, {270, 240}));
  EXPECT_TRUE(Same(ev[1], PointerPhase::Down, 2, {54, 864}));
  EXPECT_TRUE(Same(ev[2], PointerPhase::Move, 1, {324, 480}));
  EXPECT_TRUE(Same(ev[3], PointerPhase::Up, 1, {324, 480}));
  EXPECT_TRUE(Same(ev[4], PointerPhase::Down, 1, {540, 960}));
  EXPECT_TRUE(Same(ev[5], PointerPhase::Up, 2, {54, 864}));
}

TEST_F(InputTranslatorTest, FingersFollowTheWindowSize) {
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 1000;
  resized.window.data2 = 500;
  Push(resized);
  // Queued behind the resize and handled in the same pump, so it must already be scaled by the new
  // size: half of 1000 x 500 is (500, 250).
  Push(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  Pump();
  EXPECT_EQ(input().WindowSize(), Vec2(1000, 500));
  const auto ev = input().TakePointerEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_TRUE(Same(ev[0], PointerPhase::Down, 1, {500, 250}));
}

TEST_F(InputTranslatorTest, AxisDeadZoneAndRescale) {
  const struct {
    int raw;
    float value;
  } cases[] = {
      {0, 0},     {6000, 0},    {-6000, 0},    {6554, 0},  // 0.2 of 32767 is the zone's edge
      {32767, 1}, {-32768, -1}, {19660, 0.5f}, {-19660, -0.5f},
  };
  // The table fits (|raw| / 32767 - 0.2) / 0.8 with the sign put back: 19660 is 0.6 of full
  // travel, and 0.4 / 0.8 gives 0.5. -32768 lies one past the positive range and must still give
  // -1.
  for (const auto& c : cases)
    EXPECT_NEAR(SdlInputTranslator::AxisValue(static_cast<int16_t>(c.raw)), c.value, 1e-3f)
        << c.raw;
}

TEST_F(InputTranslatorTest, LeftStickSteersWithYUp) {
  Push(Axis(7, SDL_CONTROLLER_AXIS_LEFTX, 19660));
  Push(Axis(7, SDL_CONTROLLER_AXIS_LEFTY, -32768));  // pushed away from the player
  Push(Axis(7, SDL_CONTROLLER_AXIS_RIGHTX, 32767));  // the other stick does not steer
  const Vec2 s = Frame().stick;
  // (0.5, 1) cut back to the unit circle.
  EXPECT_NEAR(glm::length(s), 1.0f, 1e-4f);
  // The length of (0.5, 1) is sqrt(1.25), about 1.118, so the stick reads about (0.447, 0.894).
  EXPECT_NEAR(s.x, 0.5f / std::sqrt(1.25f), 1e-3f);
  EXPECT_GT(s.y, 0.8f);

  // Resting inside the dead zone: no drift.
  Push(Axis(7, SDL_CONTROLLER_AXIS_LEFTX, 3000));
  Push(Axis(7, SDL_CONTROLLER_AXIS_LEFTY, -3000));
  EXPECT_EQ(Frame().stick, Vec2(0));

  // A second pad takes over while it moves; unplugging it gives the stick back.
  Push(Axis(7, SDL_CONTROLLER_AXIS_LEFTY, 32767));
  // The pad that moved last steers alone. Pad 7 is still held fully down, yet its y of -1 must not
  // mix into the result.
  Push(Axis(9, SDL_CONTROLLER_AXIS_LEFTX, -32768));
  EXPECT_EQ(Frame().stick, Vec2(-1, 0));
  Push(Removed(9));
  EXPECT_EQ(Frame().stick, Vec2(0));  // the steering pad left: nothing steers until one moves
  // Any axis event from pad 7 makes it steer again, even one with value 0. Its y comes from the
  // earlier event, so each pad's axes are remembered while another pad steers.
  Push(Axis(7, SDL_CONTROLLER_AXIS_LEFTX, 0));
  EXPECT_EQ(Frame().stick, Vec2(0, -1));
}

TEST_F(InputTranslatorTest, FocusLossLetsGoOfKeysAndPointers) {
  // The key-ups and the button release would go to the other window.
  Push(KeyEvent(SDL_KEYDOWN, SDLK_a));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_LEFT));
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  Push(MouseMotion(20, 30));
  Push(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f));
  Pump();
  // Down and Move from the mouse plus Down from the finger. Taking them empties the list, so what
  // is read after the focus loss was caused by it.
  ASSERT_EQ(input().TakePointerEvents().size(), 3u);
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(lost);
  Pump();
  EXPECT_FALSE(input().GetKey(Key::A));
  EXPECT_FALSE(input().GetKey(Key::Left));
  const auto ev = input().TakePointerEvents();
  ASSERT_EQ(ev.size(), 2u);
  // The made-up release uses the pointer's last known position, here that of the motion, not of
  // the press at (10, 10).
  EXPECT_TRUE(Same(ev[0], PointerPhase::Up, 0, {20, 30}));
  // This test never sets a window size, so (270, 480) also relies on Input starting at 540 x 960.
  EXPECT_TRUE(Same(ev[1], PointerPhase::Up, 1, {270, 480}));

  // Nothing is left held: a second loss and a late button-up add nothing.
  Push(lost);
  Push(MouseButton(SDL_MOUSEBUTTONUP, 20, 30));
  Push(Finger(SDL_FINGERUP, 4, 0.5f, 0.5f));
  Pump();
  EXPECT_TRUE(input().TakePointerEvents().empty());
}

}  // namespace
}  // namespace engine
