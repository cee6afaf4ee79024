#include "shell/GameManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/Singleton.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "shell/DataManager.h"
#include "shell/GameStatistics.h"

namespace VrellTemplate {

namespace {
// Sums of saved figures stay inside the 32 bits they are stored in.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(
      int64_t{a} + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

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
  money = SaturatingAdd(money, amount);
  if (DataManager* data = DataManager::instance.Get()) data->money = money;
  GetWorld().GetStore().Save();
}

void GameManager::LevelUp() {
  level = SaturatingAdd(level, 1);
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
