/*
 * Builds a world on an in-memory store, loads its scene and turns a test's wishes into input
 * events. Steering is a small state machine: the first Steer puts a finger down, later ones move
 * it from the same press point, and Release lifts it. Pointer calls don't run a frame themselves,
 * so the caller must step the world to see their effect.
 */
#include "tests/support/GameWorld.h"

#include "content/NurseryScene.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerManager.h"
#include "shell/GameStatistics.h"
#include "shell/UIManager.h"

namespace nursery_test {

namespace {
std::unique_ptr<engine::World> MakeWorld(const GameWorldOptions& o,
                                         std::shared_ptr<engine::MemoryStoreBackend::Data>& data,
                                         engine::MemoryStoreBackend*& backend) {
  // `data` refers to the fixture's own member, so a store created here is also the one StoreData()
  // hands to the next run.
  if (!data) data = std::make_shared<engine::MemoryStoreBackend::Data>();
  auto store = std::make_unique<engine::MemoryStoreBackend>(data);
  // The raw pointer must be taken before the move below empties `store`.
  backend = store.get();
  engine::WorldConfig config;
  config.seed = o.seed;
  config.store = std::move(store);
  return std::make_unique<engine::Engine>(std::move(config));
}
}  // namespace

// Members initialise in declaration order, so `data_` and `backend_` are already set up when
// MakeWorld writes to them.
GameWorld::GameWorld(GameWorldOptions options)
    : data_(std::move(options.store)),
      world_(MakeWorld(options, data_, backend_)),
      runner_(*world_) {
  VrellTemplate::GameStatistics::BeginRun();
  world_->GetInput().SetPlatform(options.platform);
  if (options.scene)
    world_->AddScene("test", options.scene);
  else
    content::NurseryScene::Register(*world_);
  if (options.beforeLoad) options.beforeLoad(*world_);
  world_->LoadScene(0);
}

GameWorld::~GameWorld() = default;

void GameWorld::PressKey(engine::Key key) {
  world_->GetInput().PressKey(key);
  Frame();
  world_->GetInput().ReleaseKey(key);
}

PlayerManager* GameWorld::Player() const {
  return PlayerManager::instance.Get();
}

VrellTemplate::UIManager* GameWorld::Ui() const {
  return VrellTemplate::UIManager::instance.Get();
}

engine::Joystick* GameWorld::Stick() const {
  VrellTemplate::UIManager* ui = Ui();
  return ui ? ui->GetNode().GetComponentInChildren<engine::Joystick>() : nullptr;
}

void GameWorld::Steer(engine::Vec2 direction) {
  engine::Input& in = world_->GetInput();
  engine::Joystick* stick = Stick();
  const engine::Canvas* canvas =
      stick ? stick->GetNode().GetComponentInParent<engine::Canvas>() : nullptr;
  // Converts full deflection to window pixels: radius 150 at scale 0.5 gives 75, so direction (0,
  // 1) holds the finger 75 pixels above the press.
  const float pixels = (stick ? stick->radius : 150) * (canvas ? canvas->ScaleFactor() : 0.5f);
  if (!steering_) {
    // Mid-height on the play area, clear of the buttons.
    const engine::Vec2 size = in.WindowSize();
    pressAt_ = {size.x * 0.5f, size.y * 0.55f};
    in.Pointer(engine::PointerPhase::Down, 1, pressAt_);
    steering_ = true;
  }
  // Screen y grows downward.
  fingerAt_ = pressAt_ + engine::Vec2(direction.x, -direction.y) * pixels;
  in.Pointer(engine::PointerPhase::Move, 1, fingerAt_);
}

// Does nothing without a finger down, so loops may call it every frame.
void GameWorld::Release() {
  if (!steering_) return;
  world_->GetInput().Pointer(engine::PointerPhase::Up, 1, fingerAt_);
  steering_ = false;
}

void GameWorld::Click(const engine::Node& uiNode) {
  // Lays out first, so the corners read below are current.
  world_->GetUi().Layout();
  const engine::RectTransform* r = uiNode.GetComponent<engine::RectTransform>();
  if (!r) return;
  const auto c = r->ScreenCorners();
  const engine::Vec2 centre = (c[0] + c[2]) * 0.5f;
  // Pointer 2 keeps a click apart from the steering finger, pointer 1.
  world_->GetInput().Pointer(engine::PointerPhase::Down, 2, centre);
  world_->GetInput().Pointer(engine::PointerPhase::Up, 2, centre);
}

void GameWorld::PutCharacter(const engine::Vec3& position) {
  if (PlayerManager* p = Player()) p->GetNode().SetPosition(position);
}

}  // namespace nursery_test
