// A first loop of play through the desktop program's own input path: SDL
// mouse, finger, key and window events, made up here, go through
// SdlInputTranslator into a headless nursery on uneven frame times while a
// recorder writes down what the game received; the file, replayed on a
// world of its own, ends on the same state hash.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "content/NurseryReplay.h"
#include "content/NurseryScene.h"
#include "content/StateHash.h"
#include "platform/Engine.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/InputRecording.h"
#include "platform/sdl/SdlInputTranslator.h"
#include "shell/GameStatistics.h"

namespace {

using engine::Vec2;

class DesktopPlay {
 public:
  explicit DesktopPlay(const std::string& file) : world_(Config()), translate_(world_.GetInput()) {
    world_.GetInput().SetWindowSize({540, 960});  // as the desktop window opens
    std::string why;
    recorder_ = engine::InputRecorder::Open(world_, file, &why);
    EXPECT_TRUE(recorder_) << why;
    world_.LoadScene(content::NurseryScene::Register(world_));
  }
  ~DesktopPlay() { recorder_.reset(); }  // before the world

  // One frame on an uneven real frame time (16.7 ms give or take 4 ms).
  void Frame() {
    jitter_ = jitter_ * 1103515245u + 12345u;
    const float dt = 1.0f / 60 + (float((jitter_ >> 16) % 801) - 400) * 1e-5f;
    world_.Frame(dt);
    if (!hash_)
      hash_ = std::make_unique<content::StateHash>(world_);
    else
      hash_->Follow();
  }

  void Send(SDL_Event e) { translate_.Handle(e); }
  void Mouse(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = int(at.x), e.motion.y = int(at.y), e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT, e.button.x = int(at.x), e.button.y = int(at.y);
    }
    Send(e);
  }
  void Finger(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7, e.tfinger.fingerId = 1;
    const Vec2 size = world_.GetInput().WindowSize();
    e.tfinger.x = at.x / size.x, e.tfinger.y = at.y / size.y;
    Send(e);
  }
  void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    Send(e);
  }
  void Window(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event, e.window.data1 = w, e.window.data2 = h;
    Send(e);
  }

  // Drags with the mouse (or a finger) from mid-screen toward `dir` (+y up)
  // for `seconds`, a motion event every frame, then lets go; a zero `dir`
  // stands still that long.
  void Drag(Vec2 dir, double seconds, bool finger = false) {
    const int frames = int(std::lround(seconds * 60));
    if (dir == Vec2(0)) {
      for (int i = 0; i < frames; ++i) Frame();
      return;
    }
    const Vec2 size = world_.GetInput().WindowSize();
    const Vec2 press(size.x * 0.5f, size.y * 0.55f);
    const Vec2 at = press + Vec2(dir.x, -dir.y) * 100.0f;
    finger ? Finger(SDL_FINGERDOWN, press) : Mouse(SDL_MOUSEBUTTONDOWN, press);
    for (int i = 0; i < frames; ++i) {
      // A hand is never quite still: a pixel either way, frame by frame.
      const Vec2 wobble(float(i % 3) - 1, float(i % 2));
      finger ? Finger(SDL_FINGERMOTION, at + wobble) : Mouse(SDL_MOUSEMOTION, at + wobble);
      Frame();
    }
    finger ? Finger(SDL_FINGERUP, at) : Mouse(SDL_MOUSEBUTTONUP, at);
  }

  engine::World& World() { return world_; }
  content::StateHash& Hash() { return *hash_; }
  engine::InputRecorder& Recorder() { return *recorder_; }

 private:
  static engine::WorldConfig Config() {
    engine::WorldConfig c;
    c.seed = 2024;
    return c;
  }
  engine::Engine world_;
  engine::SdlInputTranslator translate_;
  std::unique_ptr<engine::InputRecorder> recorder_;
  std::unique_ptr<content::StateHash> hash_;
  uint32_t jitter_ = 1;
};

TEST(RecordedDesktopInput, AScriptedFirstLoopReplaysToTheSameHash) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("nursery-desktop-play-" + std::to_string(getpid()) + ".jsonl"))
                               .string();
  VrellTemplate::GameStatistics::BeginRun();
  std::string live;
  {
    DesktopPlay p(file);
    p.Frame();
    // The first loop: milk, cookies, up to a middle seat to feed, back.
    p.Drag({-0.894f, 0.447f}, 0.9);
    p.Drag({0, 0}, 4.0);
    p.Drag({1, 0}, 1.6, /*finger=*/true);
    p.Drag({0, 0}, 4.0);
    p.Key(SDL_KEYDOWN, SDLK_m);  // a developer key: banknotes onto the payment area
    p.Frame();
    p.Key(SDL_KEYUP, SDLK_m);
    p.Drag({-1, 0}, 1.2);
    p.Window(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280);  // the window made bigger
    p.Drag({0.034f, 0.999f}, 2.9, /*finger=*/true);
    p.Drag({0, 0}, 6.0);
    // Focus lost mid-drag: the translator lets go of the mouse.
    const Vec2 size = p.World().GetInput().WindowSize();
    p.Mouse(SDL_MOUSEBUTTONDOWN, size * 0.5f);
    p.Mouse(SDL_MOUSEMOTION, size * 0.5f + Vec2(0, 90));
    p.Frame();
    p.Window(SDL_WINDOWEVENT_FOCUS_LOST);
    p.Drag({0, 0}, 1.0);
    EXPECT_GT(VrellTemplate::GameStatistics::EventCount("item-collected"), 0)
        << "the drags walked her onto a machine's pad";
    EXPECT_FALSE(p.Hash().Log().empty());
    live = content::StateHash::Text(p.Hash().Value());
    p.Recorder().Finish(live);
  }

  std::string why;
  const auto r = engine::InputRecording::Load(file, &why);
  ASSERT_TRUE(r) << why;
  size_t fingers = 0, keys = 0, sizes = 0;
  for (const auto& f : r->Frames())
    for (const auto& e : f.events) {
      using Kind = engine::InputRecording::Event::Kind;
      fingers += e.kind == Kind::Pointer && e.pointerId == 1;
      keys += e.kind == Kind::KeyDown || e.kind == Kind::KeyUp;
      sizes += e.kind == Kind::WindowSize;
    }
  EXPECT_GT(fingers, 0u);
  EXPECT_EQ(keys, 2u);
  EXPECT_EQ(sizes, 1u);
  EXPECT_EQ(r->RecordedHash(), live);
  EXPECT_EQ(content::StateHash::Text(content::NurseryReplay::Play(*r)), live);
  std::filesystem::remove(file);
}

}  // namespace
