/*
 * Moves the canvas from screen to screen, fading one in while another fades out. OnStart sets the
 * opening state at once, then subscribes to the level manager, whose events drive StartGame and
 * EndGame. Each panel handle is checked where it is used, so an absent screen is skipped.
 */
#include "shell/UIManager.h"

#include "platform/core/Singleton.h"
#include "player/PlayerManager.h"
#include "shell/LevelManager.h"

namespace VrellTemplate {

void UIManager::OnCreate() {
  engine::RegisterSceneSingleton(instance, *this);
}

void UIManager::OnStart() {
  if (MainPanel* p = mainPanel.Get()) p->Active(true);
  if (GamePanel* p = gamePanel.Get()) p->Active(false);
  if (EndPanel* p = endPanel.Get()) p->Active(false);
  if (Panel* p = tutorialPanel.Get()) p->Active(false);
  LevelManager* level = LevelManager::instance.Get();
  // With no level manager yet, the start screen still shows but no listener is added.
  if (!level) return;
  // The listeners test this handle before calling, so an event after the manager is gone does
  // nothing.
  engine::Handle<UIManager> self = Self<UIManager>();
  level->startEvent.AddListener(*this, [self] {
    if (self) self->StartGame();
  });
  level->endGameEvent.AddListener(*this, [self](bool success) {
    if (self) self->EndGame(success);
  });
}

void UIManager::StartGame() {
  if (GamePanel* p = gamePanel.Get()) p->ActiveSmooth(true, 0.5f);
  if (MainPanel* p = mainPanel.Get()) p->ActiveSmooth(false, 0.5f);
}

void UIManager::EndGame(bool success) {
  if (EndPanel* p = endPanel.Get()) p->ActiveSmooth(true, 0.5f);
  if (GamePanel* p = gamePanel.Get()) p->ActiveSmooth(false, 0.5f);
  if (EndPanel* p = endPanel.Get()) {
    if (success)
      p->Success();
    else
      p->Fail();
  }
}

void UIManager::CloseCharacterUpgradePanel() {
  if (PlayerManager* p = PlayerManager::instance.Get()) p->CloseCharacterUpgradePanel();
}

}  // namespace VrellTemplate
