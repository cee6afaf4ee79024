// The desktop loop on the offscreen video driver: a real window and GL
// context, no display. Frame times come from an injected tick counter, so
// nothing here depends on the wall clock.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/haptics/RecordingVibratorBackend.h"
#include "platform/haptics/VibratorBridge.h"
#include "platform/headless/MemoryStoreBackend.h"
#include "platform/render/RenderBackend.h"
#include "platform/sdl/DesktopApp.h"
#include "platform/sdl/DesktopFrameClock.h"
#include "tests/support/gl/DesktopDriverPins.h"

namespace engine {
namespace {

constexpr uint64_t kTicksPerSecond = 1000000;

// Counts frames and lets a test act at a given one (from inside the frame).
class ScriptedRenderer : public RenderBackend {
 public:
  int renders = 0;
  std::function<void(int)> onRender;
  void Render(World&) override {
    ++renders;
    if (onRender) onRender(renders);
  }
};

void PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

class DesktopAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<MemoryStoreBackend>();
    store = backend.get();  // owned by the World's store from here
    WorldConfig wc;
    wc.store = std::move(backend);
    world = std::make_unique<Engine>(std::move(wc));
  }
  void TearDown() override {
    app.reset();
    world.reset();
  }
  void Open(DesktopAppConfig config = {}) {
    config.window.hidden = true;
    config.paceFrames = false;  // simulated time: never sleep
    config.counter = [this] { return ticks; };
    config.counterFrequency = kTicksPerSecond;
    std::string error;
    app = DesktopApp::Create(*world, std::move(config), &error);
    ASSERT_TRUE(app) << error;
    PinLoadedLibraries();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // none left from an earlier test
    world->SetRenderBackend(&renderer);
  }

  std::unique_ptr<World> world;
  MemoryStoreBackend* store = nullptr;
  std::unique_ptr<DesktopApp> app;
  ScriptedRenderer renderer;
  uint64_t ticks = 0;
};

TEST_F(DesktopAppTest, OpensAPortraitWindowWithAGl33CoreContext) {
  Open();
  EXPECT_EQ(app->Window().WindowSize(), glm::vec2(540, 960));
  EXPECT_EQ(world->GetInput().WindowSize(), Vec2(540, 960));
  const glm::ivec2 drawable = app->DrawableSize();
  EXPECT_GE(drawable.x, 540);
  EXPECT_GE(drawable.y, 960);
  EXPECT_STREQ(SDL_GetWindowTitle(app->Window().SdlWindow()), "Nursery");
  const Uint32 flags = SDL_GetWindowFlags(app->Window().SdlWindow());
  EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
  EXPECT_TRUE(flags & SDL_WINDOW_ALLOW_HIGHDPI);

  EXPECT_GE(epoxy_gl_version(), 33);
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
  // The renderer draws into the default framebuffer of this context.
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char px[4] = {};
  glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
}

TEST_F(DesktopAppTest, QuitEventEndsTheLoopAndSavesTheStore) {
  Open();
  renderer.onRender = [&](int n) {
    world->GetStore().SetInt("coins", n);
    if (n == 3) PushQuit();
  };
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(renderer.renders, 4);  // the last frame, then no more
  EXPECT_FALSE(app->Step());
  EXPECT_EQ(renderer.renders, 4);
  EXPECT_EQ(store->Saves(), 1);
  EXPECT_EQ(store->Shared()->at("coins"), 4);
}

TEST_F(DesktopAppTest, WindowCloseEndsTheLoop) {
  Open();
  renderer.onRender = [&](int) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = app->Window().Id();
    SDL_PushEvent(&e);
  };
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(renderer.renders, 2);
  EXPECT_EQ(store->Saves(), 1);
}

// A key pressed just before the close is handled by the last frame, whatever
// closes the game, and what that frame saves is saved.
TEST_F(DesktopAppTest, TheLastFrameHandlesAKeyPressedJustBeforeTheClose) {
  struct Watcher : Component {
    int aPresses = 0;
    void OnUpdate() override { aPresses += GetWorld().GetInput().GetKeyDown(Key::A); }
  };
  for (const char* close : {"quit", "window", "SIGTERM", "SIGHUP"}) {
    SCOPED_TRACE(close);
    renderer.onRender = nullptr;  // it reads the last round's watcher, gone with SetUp's new world
    SetUp();
    Open();
    Watcher& w = world->CreateNode("watcher").AddComponent<Watcher>();
    ASSERT_TRUE(app->Step());  // started
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.state = SDL_PRESSED;
    key.key.windowID = app->Window().Id();
    SDL_PushEvent(&key);
    const std::string how = close;
    if (how == "quit") PushQuit();
    if (how == "window") {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      e.window.windowID = app->Window().Id();
      SDL_PushEvent(&e);
    }
    if (how == "SIGTERM") std::raise(SIGTERM);
    if (how == "SIGHUP") std::raise(SIGHUP);
    renderer.onRender = [&](int) { world->GetStore().SetInt("presses", w.aPresses); };
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(w.aPresses, 1);
    EXPECT_EQ(store->Shared()->at("presses"), 1);
    EXPECT_EQ(store->Saves(), 1);
    // The next round's world frees this watcher before its first frame renders.
    renderer.onRender = nullptr;
    app.reset();
  }
}

TEST_F(DesktopAppTest, TerminationSignalsAreANormalClose) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    SetUp();
    Open();
    renderer.renders = 0;
    renderer.onRender = [sig](int n) {
      if (n == 2) std::raise(sig);
    };
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(renderer.renders, 3);  // the frame after the signal is the last
    EXPECT_EQ(store->Saves(), 1);
    app.reset();
  }
}

TEST_F(DesktopAppTest, AStallDoesNotFastForwardTheGame) {
  Open();
  // Frame times from the counter: 1/60 (first), 20 ms, a 5 s stall, 50 ms.
  const uint64_t steps[] = {20000, 5 * kTicksPerSecond, 50000, 0};
  renderer.onRender = [&](int n) { ticks += steps[n - 1]; };
  std::vector<float> dts;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(app->Step());
    dts.push_back(app->LastFrameTime());
  }
  EXPECT_NEAR(dts[0], 1.0f / 60, 1e-6f);
  EXPECT_NEAR(dts[1], 0.02f, 1e-6f);
  EXPECT_NEAR(dts[2], 0.1f, 1e-6f);
  EXPECT_NEAR(dts[3], 0.05f, 1e-6f);
  EXPECT_NEAR(world->GetTime().time, 1.0 / 60 + 0.02 + 0.1 + 0.05, 1e-5);
}

TEST(DesktopFrameClockTest, MeasuresAndClamps) {
  uint64_t now = 1000;
  DesktopFrameClock clock(
      0.1f, [&] { return now; }, 1000);
  EXPECT_FLOAT_EQ(clock.Next(), 1.0f / 60);
  const struct {
    int64_t ticks;
    float dt;
  } cases[] = {{16, 0.016f},    {0, 0},  {100, 0.1f}, {101, 0.1f},
               {3600000, 0.1f}, {-5, 0}, {33, 0.033f}};
  for (const auto& c : cases) {
    now += c.ticks;
    EXPECT_NEAR(clock.SinceLast(), c.ticks > 0 ? c.ticks / 1000.0f : 0, 1e-6f) << c.ticks;
    EXPECT_NEAR(clock.Next(), c.dt, 1e-6f) << c.ticks;
  }
}

TEST_F(DesktopAppTest, F11TogglesFullScreenOncePerPress) {
  Open();
  auto pushKey = [](Uint32 type, Uint8 repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = SDLK_F11;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
  };
  ASSERT_FALSE(app->Window().IsFullscreen());
  pushKey(SDL_KEYDOWN, 0);
  pushKey(SDL_KEYDOWN, 1);  // held: repeats do not flip it back
  ASSERT_TRUE(app->Step());
  EXPECT_TRUE(app->Window().IsFullscreen());
  EXPECT_TRUE(world->GetInput().GetKey(Key::F11));  // the game sees the key too
  pushKey(SDL_KEYUP, 0);
  pushKey(SDL_KEYDOWN, 0);
  ASSERT_TRUE(app->Step());
  EXPECT_FALSE(app->Window().IsFullscreen());
}

TEST_F(DesktopAppTest, ResizedWindowReachesInputAndDrawableSize) {
  Open();
  app->Window().SetSize(800, 600);
  ASSERT_TRUE(app->Step());
  EXPECT_EQ(world->GetInput().WindowSize(), Vec2(800, 600));
  EXPECT_GE(app->DrawableSize().x, 800);
  EXPECT_GE(app->DrawableSize().y, 600);
}

int SDLCALL CountRumble(void* userdata, Uint16, Uint16) {
  ++*static_cast<int*>(userdata);
  return 0;
}

TEST_F(DesktopAppTest, ControllerRumbleIsTheWorldsVibrator) {
  Open();
  EXPECT_EQ(world->GetVibrator().Recorder(), nullptr);
  EXPECT_EQ(world->GetAudio().Recorder(), nullptr) << "the OpenAL output is installed";
  ASSERT_TRUE(app->Step());
  EXPECT_FALSE(world->GetVibrator().Supported()) << "no pad plugged in";

  int rumbles = 0;
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.userdata = &rumbles;
  d.Rumble = CountRumble;
  const int index = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(app->Step());  // the loop sees the pad arrive
  EXPECT_TRUE(world->GetVibrator().Supported());
  VibratorBridge::HandheldVibrate();  // the game's way in
  EXPECT_EQ(rumbles, 1);

  SDL_JoystickDetachVirtual(index);
  ASSERT_TRUE(app->Step());
  EXPECT_FALSE(world->GetVibrator().Supported());
  // The World outlives the app: its vibrator then has nothing to shake.
  app.reset();
  EXPECT_FALSE(world->GetVibrator().Supported());
  world->GetVibrator().Vibrate(30);
}

}  // namespace
}  // namespace engine
