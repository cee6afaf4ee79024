/*
 * Copies the game manager's figures into the two labels at start and passes the start press to the
 * level manager.
 */
#include "shell/MainPanel.h"

#include <string>

#include "shell/GameManager.h"
#include "shell/LevelManager.h"

namespace VrellTemplate {

void MainPanel::OnStart() {
  GameManager* game = GameManager::instance.Get();
  // Without a game manager the labels keep the text the scene gave them.
  if (!game) return;
  if (engine::Text* t = levelText.Get()) t->text = "LEVEL " + std::to_string(game->level);
  if (engine::Text* t = moneyText.Get()) t->text = std::to_string(game->money);
}

void MainPanel::OnPressStart() {
  if (LevelManager* level = LevelManager::instance.Get()) level->StartGame();
}

}  // namespace VrellTemplate
