// The desktop game: opens the saved store, the window and the renderer,
// builds the nursery scene and runs the loop until the window closes (the
// store is written out on the way).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "content/NurseryScene.h"
#include "platform/Engine.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DebugLog.h"
#include "platform/core/World.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/SqliteStoreBackend.h"

int main() {
  engine::DebugLog::SetToStandardError(true);
  engine::Engine world;
  // Without a writable data folder the game still runs, on memory only.
  if (auto store = engine::SqliteStoreBackend::OpenDefault()) world.SetStore(std::move(store));
  // The store's folder is the game's data folder (where screenshots go last).
  if (const std::string store = engine::SqliteStoreBackend::DefaultPath(); !store.empty())
    engine::AppPaths::SetDataFolder(std::filesystem::path(store).parent_path().string() + "/");

  std::string error;
  auto app = engine::DesktopApp::Create(world, {}, &error);
  if (!app) {
    std::fprintf(stderr, "nursery: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  engine::GlRenderer renderer;
  if (!renderer.Ok()) {
    std::fprintf(stderr, "nursery: cannot draw: %s\n", renderer.Error().c_str());
    return 1;
  }
  world.SetRenderBackend(&renderer);

  world.LoadScene(content::NurseryScene::Register(world));
  const int status = app->Run();
  world.SetRenderBackend(nullptr);
  return status;
}
