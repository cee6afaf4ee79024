// The desktop game: makes sure it is the only copy on the saved store, opens
// the window, the saved store and the renderer, builds the nursery scene and
// runs the loop until the window closes (the store is written out on the way).
// With --report-startup it prints how long it took from the process's start
// to the first frame on screen, and exits after that frame. With --record
// FILE it writes what the game receives into FILE as it plays, and prints the
// state hash the run ended in (nursery-sim --replay FILE comes to the same).
#include <SDL.h>
#include <epoxy/gl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "content/NurseryScene.h"
#include "content/SoundTable.h"
#include "content/StateHash.h"
#include "platform/Engine.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DebugLog.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlWarmUp.h"
#include "platform/openal/OpenAlAudioDevice.h"
#include "platform/render/Mesh.h"
#include "platform/sdl/DesktopApp.h"
#include "platform/sdl/DesktopPaths.h"
#include "platform/sdl/RasterizerThreads.h"
#include "platform/sdl/StartupClock.h"
#include "platform/sqlite/InstanceLock.h"
#include "platform/sqlite/SqliteStoreBackend.h"

namespace {

volatile pid_t gBoxOwner = 0;

// SDL shows its box from a child it forks (on X11; zenity on Wayland): one
// that would outlive a killed copy, holding its display connection. It ends
// with the copy instead.
void EndWithTheBoxOwner() {
  if (gBoxOwner == 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != gBoxOwner) _exit(0);  // the copy ended before the line above
}

// A message box only where someone can see it: not on the drivers tests ask for.
void TellThePlayer(const char* text) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const std::string driver = asked ? asked : "";
  if (driver.find("offscreen") != std::string::npos || driver.find("dummy") != std::string::npos)
    return;
  gBoxOwner = getpid();
  pthread_atfork(nullptr, nullptr, &EndWithTheBoxOwner);
  // A close asked for ends the copy, box and all, however it was started.
  sigset_t closing;
  sigemptyset(&closing);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    std::signal(s, SIG_DFL);
    sigaddset(&closing, s);
  }
  sigprocmask(SIG_UNBLOCK, &closing, nullptr);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Nursery", text, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  engine::StartupClock startup;
  startup.Mark("before main");
  CLI::App cli{"Nursery: run a nursery, one character steered by an on-screen joystick."};
  bool reportStartup = false, startupPhases = false;
  cli.add_flag("--report-startup", reportStartup,
               "print the milliseconds from the process's start to the first frame shown, "
               "then exit");
  cli.add_flag("--startup-phases", startupPhases,
               "with --report-startup, one more line per phase of the start");
  std::string recordPath;
  cli.add_option("--record", recordPath,
                 "write what the game receives, frame by frame, into FILE (for a bug report: "
                 "nursery-sim --replay FILE plays it again) and print the state hash at the end");
  CLI11_PARSE(cli, argc, argv);
  reportStartup = reportStartup || startupPhases;

  engine::DebugLog::SetToStandardError(true);
  std::string noStoreWhy;
  const std::string storePath = engine::DesktopPaths::StorePath(&noStoreWhy);
  // The store's folder is the game's data folder (where screenshots go last).
  if (!storePath.empty())
    engine::AppPaths::SetDataFolder(std::filesystem::path(storePath).parent_path().string() + "/");

  // Two copies on one store would overwrite each other's progress. Without a
  // place for the lock the store cannot be written either, so play on.
  engine::InstanceLock::Result locked{};
  std::string why;
  const auto lock = engine::InstanceLock::Acquire(storePath, &locked, &why);
  if (locked == engine::InstanceLock::Result::kHeldElsewhere) {
    std::fprintf(stderr, "nursery: the game is already running (%s)\n", why.c_str());
    TellThePlayer("Nursery is already running.");
    return 1;
  }
  startup.Mark("lock");

  engine::DesktopAppConfig config;
  // What needs no window is done meanwhile the window and GL context are
  // made: the sound output opened and the sounds synthesized (once a run;
  // the scene takes them from there).
  std::unique_ptr<engine::OpenAlAudioDevice> audio;
  // Opening the sound output hushes standard error for the whole process:
  // the store says what it found only once that is over.
  std::latch audioOpened(1);
  // The environment is written before any thread starts: setenv under a
  // getenv on another thread can crash it (the sound output's log level, the
  // software rasterizer's threads, read as the GL driver loads).
  engine::OpenAlAudioDevice::PrepareEnvironment();
  engine::LimitSoftwareRasterizerThreads();
  std::jthread early([&audio, &audioOpened] {
    audio = std::make_unique<engine::OpenAlAudioDevice>();
    audioOpened.count_down();
    content::SoundTable::Build();
  });

  engine::Engine world;
  config.openAudio = false;  // the one opened meanwhile
  // The renderer multisamples into a target of its own; a multisampled window
  // costs a software rasterizer a shader compile (100 ms and more) as its
  // context is made, on every start.
  config.window.samples = 0;
  // Once there is a display to play on, the store is opened meanwhile too (not
  // before: a game that cannot show itself leaves the store alone).
  std::unique_ptr<engine::SqliteStoreBackend> store;
  std::jthread opening;
  // And a software rasterizer compiles the frame's shaders on threads of
  // its own (the first frame would wait for that half a second otherwise).
  std::optional<engine::GlWarmUp> warmUp;
  config.displayFound = [&] {
    warmUp.emplace(config.window.width, config.window.height, engine::Mesh::Box());
    opening = std::jthread([&store, &storePath, &noStoreWhy, &audioOpened] {
      audioOpened.wait();
      store = std::make_unique<engine::SqliteStoreBackend>(storePath, noStoreWhy);
    });
  };
  if (reportStartup) config.startup = &startup;
  double firstFrameMs = 0;
  engine::DesktopApp* running = nullptr;
  std::unique_ptr<engine::InputRecorder> recorder;
  std::unique_ptr<content::StateHash> hash;
  config.afterSwap = [&](uint64_t frame) {
    // The hash begins after the first frame, as a replay begins it.
    if (recorder && !hash)
      hash = std::make_unique<content::StateHash>(world);
    else if (hash)
      hash->Follow();
    if (!reportStartup || frame != 1) return;
    // A software rasterizer may still be drawing after the swap returned.
    glFinish();
    firstFrameMs = startup.Now();
    startup.Mark("first frame");
    running->RequestClose();
  };
  std::string error;
  auto app = engine::DesktopApp::Create(world, config, &error);
  if (!app) {
    std::fprintf(stderr, "nursery: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  running = app.get();
  early.join();
  world.GetAudio().SetDevice(std::move(audio));
  startup.Mark("audio and sounds");
  // Without a writable data folder the game still runs, on memory only.
  if (opening.joinable()) opening.join();
  if (!store) store = std::make_unique<engine::SqliteStoreBackend>(storePath, noStoreWhy);
  world.SetStore(std::move(store));
  startup.Mark("store");

  engine::GlRenderer renderer;
  if (!renderer.Ok()) {
    std::fprintf(stderr, "nursery: cannot draw: %s\n", renderer.Error().c_str());
    return 1;
  }
  world.SetRenderBackend(&renderer);
  startup.Mark("renderer");

  // The recording starts from the store as opened and the window as made.
  if (!recordPath.empty()) {
    recorder = engine::InputRecorder::Open(world, recordPath, &error);
    if (!recorder) {
      std::fprintf(stderr, "nursery: %s\n", error.c_str());
      return 1;
    }
  }
  world.LoadScene(content::NurseryScene::Register(world));
  startup.Mark("scene");
  // While the warm-up's threads compile, the start screen's glyphs are baked.
  renderer.Ui().BakeText(world);
  startup.Mark("glyphs");
  if (warmUp) warmUp->Wait();
  startup.Mark("warm-up");
  const int status = app->Run();
  world.SetRenderBackend(nullptr);
  if (recorder) {
    const std::string h =
        content::StateHash::Text(hash ? hash->Value() : content::StateHash(world).Value());
    recorder->Finish(h);
    std::printf("state hash %s (%lld frames recorded into %s)\n", h.c_str(),
                static_cast<long long>(recorder->Frames()), recorder->Path().c_str());
    if (!recorder->Ok())
      std::fprintf(stderr, "nursery: the recording %s stops short: a write failed\n",
                   recorder->Path().c_str());
  }
  if (reportStartup) {
    std::printf("startup_ms %.1f\n", firstFrameMs);
    if (startupPhases) {
      double last = 0;
      for (const auto& m : startup.Marks()) {
        std::printf("phase_ms %.1f %s\n", m.ms - last, m.phase.c_str());
        last = m.ms;
      }
      if (!startup.FromProcessStart()) std::printf("origin main\n");
    }
  }
  return status;
}
