// The web game: the nursery scene in the page's canvas, saved in the
// browser's localStorage. main returns at once; the browser keeps framing.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "content/NurseryScene.h"
#include "platform/Engine.h"
#include "platform/core/DebugLog.h"
#include "platform/core/World.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebStoreBackend.h"
#include "player/PlayerManager.h"

// Where she stands and how many items she carries, as JSON ("null" before
// the scene is up): the page's tests steer by it and check that the game goes
// on as it was.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nursery_web_probe() {
  static std::string out;
  PlayerManager* p = PlayerManager::instance.Get();
  if (!p) return "null";
  const engine::Vec3 at = p->GetNode().Position();
  out = nlohmann::json{{"carried", p->stackedAmount}, {"x", at.x}, {"z", at.z}}.dump();
  return out.c_str();
}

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
  auto store = std::make_unique<engine::WebStoreBackend>();
  app->UseStore(store.get());
  world.SetStore(std::move(store));
  if (!app->MakeRenderer(&error)) {
    std::fprintf(stderr, "nursery: cannot draw: %s\n", error.c_str());
    return 1;
  }
  world.LoadScene(content::NurseryScene::Register(world));
  app->Run();
  return 0;
}
