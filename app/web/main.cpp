// The web game: the nursery scene in the page's canvas, saved in the
// browser's localStorage. main returns at once; the browser keeps framing.
#include <cstdio>
#include <memory>
#include <string>

#include "content/NurseryScene.h"
#include "platform/Engine.h"
#include "platform/core/DebugLog.h"
#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebStoreBackend.h"

int main() {
  engine::DebugLog::SetToStandardError(true);
  // They live as long as the page: the frame loop outlives main.
  static engine::Engine world;
  std::string error;
  static std::unique_ptr<engine::WebApp> app = engine::WebApp::Create(world, &error);
  if (!app) {
    std::fprintf(stderr, "nursery: %s\n", error.c_str());
    return 1;
  }
  world.SetStore(std::make_unique<engine::WebStoreBackend>());
  static engine::GlRenderer renderer(engine::GlslDialect::Es300);
  if (!renderer.Ok()) {
    std::fprintf(stderr, "nursery: cannot draw: %s\n", renderer.Error().c_str());
    return 1;
  }
  world.SetRenderBackend(&renderer);
  world.LoadScene(content::NurseryScene::Register(world));
  app->Run(renderer);
  return 0;
}
