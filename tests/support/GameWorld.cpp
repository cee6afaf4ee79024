#include "tests/support/GameWorld.h"

#include "shell/GameStatistics.h"

namespace nursery_test {

namespace {
std::unique_ptr<engine::World> MakeWorld(const GameWorldOptions& o,
                                         std::shared_ptr<engine::MemoryStoreBackend::Data>& data,
                                         engine::MemoryStoreBackend*& backend) {
  if (!data) data = std::make_shared<engine::MemoryStoreBackend::Data>();
  auto store = std::make_unique<engine::MemoryStoreBackend>(data);
  backend = store.get();
  engine::WorldConfig config;
  config.seed = o.seed;
  config.store = std::move(store);
  return std::make_unique<engine::World>(std::move(config));
}
}  // namespace

GameWorld::GameWorld(GameWorldOptions options)
    : data_(std::move(options.store)),
      world_(MakeWorld(options, data_, backend_)),
      runner_(*world_) {
  VrellTemplate::GameStatistics::BeginRun();
  world_->GetInput().SetPlatform(options.platform);
  world_->AddScene("nursery", options.scene);
  world_->LoadScene(0);
}

GameWorld::~GameWorld() = default;

void GameWorld::PressKey(engine::Key key) {
  world_->GetInput().PressKey(key);
  Frame();
  world_->GetInput().ReleaseKey(key);
}

}  // namespace nursery_test
