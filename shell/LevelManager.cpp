/*
 * Turns calls from the interface and the scene into events for listeners, and passes upgrades to
 * the player manager if there is one.
 */
#include "shell/LevelManager.h"

#include "platform/core/Singleton.h"
#include "platform/core/World.h"
#include "player/PlayerManager.h"
#include "shell/GameManager.h"

namespace VrellTemplate {

void LevelManager::OnCreate() {
  engine::RegisterSceneSingleton(instance, *this);
}

void LevelManager::StartGame() {
  if (isGameActive) return;
  // Set before the event, so listeners see the game as active and a nested StartGame call returns
  // at once.
  isGameActive = true;
  startEvent.Invoke();
}

void LevelManager::Success() {
  const auto p = GetWorld().GetInput().Platform();
  if (p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhone) {
    if (GameManager* game = GameManager::instance.Get()) game->LevelUp();
  }
  // Raised after the level-up, so listeners on a phone already read the new level.
  endGameEvent.Invoke(true);
}

void LevelManager::Fail() {
  endGameEvent.Invoke(false);
}

}  // namespace VrellTemplate

namespace VrellTemplate {

void LevelManager::UpgradeStackAmount() {
  if (PlayerManager* p = PlayerManager::instance.Get()) p->UpgradeStackAmount();
}

void LevelManager::UpgradeStackCollectSpeed() {
  if (PlayerManager* p = PlayerManager::instance.Get()) p->UpgradeStackCollectSpeed();
}

}  // namespace VrellTemplate
