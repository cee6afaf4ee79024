// DesktopApp: runs a World in an SDL window. It owns the window and GL
// context, the input translation, the controllers and their rumble, and the
// frame loop: events in, World::Frame with the real frame time (clamped, and
// snapped to whole refreshes of the display: see FrameTimeSnapper), swap.
// Closing the window (or its destruction under the game), SIGINT, SIGTERM or
// SIGHUP ends the loop normally: one
// last frame handles the input that came with the close, then the saved
// store is written out and Run returns 0. Frames are paced to the display
// (vsync, or sleeping where vsync does not hold them back; see FramePacer).
// Use:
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

#include "platform/sdl/DesktopWindow.h"

union SDL_Event;

namespace engine {

class World;
class DesktopFrameClock;
class FramePacer;
class SdlControllers;
class SdlInputTranslator;
class StartupClock;
class X11WindowGuard;

struct DesktopAppConfig {
  DesktopWindowConfig window;
  // Only a video driver a person can see; SDL's offscreen and dummy drivers
  // are taken only when asked for by name (SDL_VIDEODRIVER=offscreen, as the
  // tests do). A failed first try is tried once more: it is often transient.
  bool requireVisibleDisplay = true;
  float maxFrameTime = 0.1f;  // seconds; longer frames are cut to this
  // Frames no quicker than the display shows them: vsync does not throttle
  // everywhere (software GL, offscreen, some drivers). Off: as fast as the
  // swap allows.
  bool paceFrames = true;
  double refreshRate = 0;  // Hz to pace to; 0: the display's, 60 when it does not say
  // Frame times near a whole number of refreshes (of refreshRate) play as
  // exactly that: even steps, and a recording of repeating frame times.
  bool snapFrameTimes = true;
  // How the pacer sleeps (tests advance their counter); a real sleep when empty.
  std::function<void(double seconds)> sleep;
  bool handleSignals = true;  // SIGINT, SIGTERM and SIGHUP close the loop
  bool openAudio = true;      // OpenAL output; the game plays on silent without a device
  // Tick source for frame times (tests inject one); SDL's performance counter when empty.
  std::function<uint64_t()> counter;
  uint64_t counterFrequency = 0;  // ticks per second of `counter`; SDL's when 0
  // Called right after each frame's swap, before pacing, with the frame's
  // number from 1 (the start-up report reads its clock there).
  std::function<void(uint64_t frame)> afterSwap;
  StartupClock* startup = nullptr;  // when set, Create marks its phases on it
  // Called by Create once the video driver is taken, before the window is
  // made (work that needs a display but no window can start meanwhile).
  std::function<void()> displayFound;
};

class DesktopApp {
 public:
  // Initialises SDL (events, video, controllers) and opens the window; null
  // with `error` set when there is no window to be had. No controller
  // subsystem and no audio are fine.
  static std::unique_ptr<DesktopApp> Create(World& world, DesktopAppConfig config = {},
                                            std::string* error = nullptr);
  // Whether SDL's video driver `current` may be used when `asked` (the
  // SDL_VIDEODRIVER hint, maybe a comma list, maybe empty) was asked for:
  // a driver that shows nothing only by name.
  static bool VideoDriverAllowed(const std::string& current, const std::string& asked);
  ~DesktopApp();  // restores the signal handlers, closes controllers and SDL
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Frames until closed, then saves the store; the process's exit status (0).
  int Run();
  // One frame: pending events, World::Frame, swap, pacing. The step that
  // finds a close asked for (by an event, a signal or RequestClose) still runs
  // its frame, so input that came just before the close is handled, and
  // returns false; later steps run no frame.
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
  const FramePacer& Pacer() const { return *pacer_; }

 private:
  DesktopApp(World& world, DesktopAppConfig config);

  World& world_;
  DesktopAppConfig config_;
  uint32_t subsystems_ = 0;
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<X11WindowGuard> x11_;          // outlives the window: its errors come late
  std::shared_ptr<SdlControllers> controllers_;  // shared with the rumble vibrator
  std::unique_ptr<SdlInputTranslator> translator_;
  std::unique_ptr<DesktopFrameClock> clock_;
  std::unique_ptr<FramePacer> pacer_;
  glm::ivec2 drawable_{0};
  float lastDt_ = 0;
  uint64_t frames_ = 0;  // swapped so far
  bool closing_ = false;
  bool closed_ = false;  // the last frame has run
  bool signalsInstalled_ = false;
};

}  // namespace engine
