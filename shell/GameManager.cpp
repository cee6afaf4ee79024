#include "shell/GameManager.h"

#include "platform/core/Singleton.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "shell/DataManager.h"
#include "shell/GameStatistics.h"

namespace VrellTemplate {

namespace {
bool OnPhone(engine::World& world) {
  const auto p = world.GetInput().Platform();
  return p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhone;
}
}  // namespace

void GameManager::OnCreate() {
  if (!engine::RegisterPersistentSingleton(instance, *this)) return;
  GetDependencies();
}

void GameManager::OnStart() {
  // Only the registered manager lives to here, so this runs once per run.
  GameStatistics::Initialize();
}

void GameManager::GetDependencies() {
  DataManager* data = DataManager::instance.Get();
  if (!data) return;  // the scene must create the data manager first
  if (OnPhone(GetWorld()) || level == -1) level = data->level;
  money = data->money;
}

void GameManager::AddMoney(int32_t amount) {
  money += amount;
  if (DataManager* data = DataManager::instance.Get()) data->money = money;
  GetWorld().GetStore().Save();
}

void GameManager::LevelUp() {
  level += 1;
  if (DataManager* data = DataManager::instance.Get()) data->level = level;
  engine::Store& store = GetWorld().GetStore();
  store.SetInt(DataManager::LevelKey(), level);
  store.Save();
}

void GameManager::RestartScene() {
  engine::World& world = GetWorld();
  engine::TweenManager& tweens = world.GetTweens();
  tweens.KillAll();
  // Inside a frame the load waits for its end: a tween that a later callback of
  // this frame starts must not run on into the new scene.
  if (world.ActiveSceneIndex() >= 0) world.BeforeSceneReplaced([&tweens] { tweens.KillAll(); });
  world.LoadScene(world.ActiveSceneIndex());
}

void GameManager::OpenScene(int sceneIndex) {
  GetWorld().LoadScene(sceneIndex);
}

void GameManager::OpenScene(const std::string& sceneName) {
  GetWorld().LoadScene(sceneName);
}

}  // namespace VrellTemplate
