// DesktopApp: runs a World in an SDL window. It owns the window and GL
// context, the input translation, the controllers and their rumble, and the
// frame loop: events in, World::Frame with the clamped real frame time, swap.
// Closing the window, SIGINT or SIGTERM ends the loop normally: the saved
// store is written out and Run returns 0. Use:
//
//   auto app = engine::DesktopApp::Create(world);
//   MyRenderer renderer(app->Window());   // needs the GL context made here
//   world.SetRenderBackend(&renderer);
//   return app->Run();
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "platform/desktop/DesktopWindow.h"

union SDL_Event;

namespace engine {

class World;
class DesktopFrameClock;
class SdlControllers;
class SdlInputTranslator;

struct DesktopAppConfig {
  DesktopWindowConfig window;
  float maxFrameTime = 0.1f;  // seconds; longer frames are cut to this
  // Frames quicker than this sleep out the rest: vsync does not throttle
  // everywhere (offscreen, minimised windows, some drivers). 0 never sleeps.
  float minFrameTime = 0.004f;
  bool handleSignals = true;  // SIGINT and SIGTERM close the loop
  bool openAudio = true;      // OpenAL output; the game plays on silent without a device
  // Tick source for frame times (tests inject one); SDL's performance counter when empty.
  std::function<uint64_t()> counter;
  uint64_t counterFrequency = 0;  // ticks per second of `counter`; SDL's when 0
};

class DesktopApp {
 public:
  // Initialises SDL (events, video, controllers) and opens the window; null
  // with `error` set when there is no window to be had. No controller
  // subsystem and no audio are fine.
  static std::unique_ptr<DesktopApp> Create(World& world, DesktopAppConfig config = {},
                                            std::string* error = nullptr);
  ~DesktopApp();  // restores the signal handlers, closes controllers and SDL
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Frames until closed, then saves the store; the process's exit status (0).
  int Run();
  // One frame: pending events, World::Frame, swap. False (and no frame) once
  // a close was asked for.
  bool Step();
  void RequestClose() { closing_ = true; }
  bool Closing() const { return closing_; }
  // Handles one event as the loop would (close, F11, input).
  void HandleEvent(const SDL_Event& e);

  DesktopWindow& Window() { return *window_; }
  glm::ivec2 DrawableSize() const { return drawable_; }  // as of the current frame
  SdlInputTranslator& Translator() { return *translator_; }
  SdlControllers& Controllers() { return *controllers_; }
  World& GetWorld() { return world_; }
  float LastFrameTime() const { return lastDt_; }

 private:
  DesktopApp(World& world, DesktopAppConfig config);

  World& world_;
  DesktopAppConfig config_;
  uint32_t subsystems_ = 0;
  std::unique_ptr<DesktopWindow> window_;
  std::shared_ptr<SdlControllers> controllers_;  // shared with the rumble vibrator
  std::unique_ptr<SdlInputTranslator> translator_;
  std::unique_ptr<DesktopFrameClock> clock_;
  glm::ivec2 drawable_{0};
  float lastDt_ = 0;
  bool closing_ = false;
  bool signalsInstalled_ = false;
};

}  // namespace engine
