// UIManager: the scene singleton of the screen canvas. It holds the four
// screens and the game's HUD widgets (the money label, the character upgrade
// panel and its bars and prices), shows the start screen when first enabled
// and swaps the screens on the level manager's start and end events. The
// on-screen joystick lies among its node's descendants.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/EndPanel.h"
#include "shell/GamePanel.h"
#include "shell/MainPanel.h"
#include "shell/Panel.h"
#include "shell/TutorialPanel.h"

namespace VrellTemplate {

class UIManager : public engine::Component {
 public:
  engine::Handle<engine::Text> txtCollectedMoney;
  engine::Handle<engine::RectTransform> characterUpgradePanel;
  engine::Handle<engine::Image> stackAmountProgressImage;
  engine::Handle<engine::Image> collectSpeedProgressImage;
  engine::Handle<engine::Text> stackAmountUpgradeCost;
  engine::Handle<engine::Text> collectSpeedUpgradeCost;
  engine::Handle<MainPanel> mainPanel;
  engine::Handle<GamePanel> gamePanel;
  engine::Handle<EndPanel> endPanel;
  // The tutorial screen: its instruction line and hand serve every tutorial.
  engine::Handle<TutorialPanel> tutorialPanel;
  static inline engine::Handle<UIManager> instance;

  // Start listener: the in-game screen fades in as the start screen fades out.
  void StartGame();
  // End-game listener: the end screen replaces the in-game screen.
  void EndGame(bool success);
  // The upgrade panel's close control: the player controller closes it.
  void CloseCharacterUpgradePanel();

 protected:
  void OnCreate() override;
  void OnStart() override;
};

}  // namespace VrellTemplate
