#include "platform/sdl/DesktopApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/haptics/VibratorBridge.h"
#include "platform/openal/OpenAlAudioDevice.h"
#include "platform/sdl/DesktopFrameClock.h"
#include "platform/sdl/DriverPins.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/RasterizerThreads.h"
#include "platform/sdl/SdlControllers.h"
#include "platform/sdl/SdlInputTranslator.h"
#include "platform/sdl/SdlRumbleVibrator.h"
#include "platform/sdl/StartupClock.h"
#include "platform/sdl/X11WindowGuard.h"

namespace engine {

namespace {

volatile std::sig_atomic_t gCloseSignal = 0;
struct sigaction gOldInt, gOldTerm, gOldHup;

void OnCloseSignal(int) {
  gCloseSignal = 1;
}

}  // namespace

DesktopApp::DesktopApp(World& world, DesktopAppConfig config)
    : world_(world), config_(std::move(config)) {}

std::unique_ptr<DesktopApp> DesktopApp::Create(World& world, DesktopAppConfig config,
                                               std::string* error) {
  // Before video comes up: the warm-up's GL contexts are made as it does.
  LimitSoftwareRasterizerThreads();
  std::unique_ptr<DesktopApp> app(new DesktopApp(world, std::move(config)));
  // Our own handlers: SDL's would turn the signals into SDL_QUIT too, but
  // only while its event subsystem is up, and it would not restore ours.
  if (app->config_.handleSignals) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("SDL events: ") + SDL_GetError();
    return nullptr;
  }
  app->subsystems_ |= SDL_INIT_EVENTS;
  if (app->config_.requireVisibleDisplay) {
    std::string why;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt) SDL_Delay(200);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        continue;
      }
      const char* current = SDL_GetCurrentVideoDriver();
      const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
      if (VideoDriverAllowed(current ? current : "", asked ? asked : "")) {
        app->subsystems_ |= SDL_INIT_VIDEO;  // the window's own init is counted on top
        why.clear();
        break;
      }
      why = std::string("no display to show it on (SDL fell back to its ") +
            (current ? current : "?") + " driver)";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!why.empty()) {
      if (error) *error = why;
      return nullptr;
    }
  }
  if (app->config_.startup) app->config_.startup->Mark("video");
  if (app->config_.displayFound) app->config_.displayFound();
  // A machine without joystick support still plays with keys and mouse.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) app->subsystems_ |= SDL_INIT_GAMECONTROLLER;

  if (app->config_.startup) app->config_.startup->Mark("controllers");
  // Shown only once its context is made and the guard is on: a window can be
  // destroyed as soon as it is seen, and its errors then would end the game
  // before the guard was there to take them.
  DesktopWindowConfig hidden = app->config_.window;
  hidden.hidden = true;
  app->window_ = DesktopWindow::Create(hidden, error);
  if (!app->window_) return nullptr;
  app->x11_ = std::make_unique<X11WindowGuard>(app->window_->SdlWindow());
  if (!app->config_.window.hidden) app->window_->Show();
  if (app->config_.startup) app->config_.startup->Mark("window");

  app->controllers_ = std::make_shared<SdlControllers>();
  if (app->subsystems_ & SDL_INIT_GAMECONTROLLER) app->controllers_->OpenAttached();
  app->translator_ =
      std::make_unique<SdlInputTranslator>(world.GetInput(), app->controllers_.get());
  world.GetVibrator().SetBackend(std::make_unique<SdlRumbleVibrator>(app->controllers_));
  if (app->config_.openAudio) world.GetAudio().SetDevice(std::make_unique<OpenAlAudioDevice>());
  if (app->config_.startup) app->config_.startup->Mark("audio");
  app->clock_ = std::make_unique<DesktopFrameClock>(app->config_.maxFrameTime, app->config_.counter,
                                                    app->config_.counterFrequency);

  if (app->config_.handleSignals) {
    gCloseSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnCloseSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &gOldInt);
    sigaction(SIGTERM, &sa, &gOldTerm);
    sigaction(SIGHUP, &sa, &gOldHup);  // the terminal closed
    // A launcher may have started us with them blocked; a close asked for
    // that early is still waiting and is taken now.
    sigset_t closing;
    sigemptyset(&closing);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&closing, s);
    pthread_sigmask(SIG_UNBLOCK, &closing, nullptr);
    app->signalsInstalled_ = true;
  }
  double refresh = app->config_.refreshRate;
  if (refresh <= 0) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(app->window_->SdlWindow());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) refresh = mode.refresh_rate;
  }
  app->pacer_ = std::make_unique<FramePacer>(refresh, app->window_->Vsync());
  if (app->config_.snapFrameTimes) app->clock_->SnapTo(app->pacer_->Period());
  if (!app->config_.sleep)
    app->config_.sleep = [](double s) {
      std::this_thread::sleep_for(std::chrono::duration<double>(s));
    };
  world.GetInput().SetWindowSize(app->window_->WindowSize());
  app->drawable_ = app->window_->DrawableSize();
  if (app->config_.startup) app->config_.startup->Mark("app");
  return app;
}

DesktopApp::~DesktopApp() {
#if defined(__SANITIZE_ADDRESS__)
  // SDL is about to unload the GL driver and D-Bus; what they keep must be
  // reported under their names for the suppressions to find it.
  PinLoadedLibraries();
#endif
  if (signalsInstalled_) {
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGTERM, &gOldTerm, nullptr);
    sigaction(SIGHUP, &gOldHup, nullptr);
  }
  // Controllers and the window close before their subsystems go.
  translator_.reset();
  controllers_.reset();
  window_.reset();
  if (x11_) x11_->Settle();
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
  x11_.reset();
}

bool DesktopApp::VideoDriverAllowed(const std::string& current, const std::string& asked) {
  if (current.empty()) return false;
  if (current != "offscreen" && current != "dummy") return true;
  size_t start = 0;
  while (start <= asked.size()) {
    const size_t end = std::min(asked.find(',', start), asked.size());
    if (SDL_strcasecmp(asked.substr(start, end - start).c_str(), current.c_str()) == 0) return true;
    start = end + 1;
  }
  return false;
}

void DesktopApp::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closing_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE && e.window.windowID == window_->Id())
        closing_ = true;
      break;
    case SDL_SYSWMEVENT:
      if (x11_ && x11_->Handle(e)) closing_ = true;
      return;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window_->ToggleFullscreen();
      break;
    default:
      break;
  }
  translator_->Handle(e);
}

bool DesktopApp::Step() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  if (gCloseSignal) closing_ = true;
  // A window destroyed under the game is a close; nothing more goes to it.
  const bool gone = x11_ && x11_->Gone();
  if (gone) closing_ = true;
  if (closed_) return false;

  world_.GetInput().SetWindowSize(window_->WindowSize());
  drawable_ = window_->DrawableSize();
  if (!gone) window_->MakeCurrent();
  lastDt_ = clock_->Next();
  world_.Frame(lastDt_);
  if (!gone) window_->Swap();
  ++frames_;
  if (config_.afterSwap) config_.afterSwap(frames_);
  // Gone during this frame: input that came before it may still wait unread,
  // and the next step's frame takes it as the last.
  if (!closing_ && x11_ && x11_->Gone()) return true;
  if (closing_) {
    closed_ = true;
    return false;
  }
  if (config_.paceFrames) {
    const double wait = pacer_->AfterSwap(clock_->Seconds());
    if (wait > 0) config_.sleep(wait);
  }
  return true;
}

int DesktopApp::Run() {
  while (Step()) {
  }
  world_.GetStore().Save();
  return 0;
}

}  // namespace engine
