// MainPanel: the start screen. It shows "LEVEL " with the level number and the
// game manager's money figure, set once when first enabled, and its start
// button starts the game.
#pragma once

#include "platform/core/Handle.h"
#include "platform/ui/Text.h"
#include "shell/Panel.h"

namespace VrellTemplate {

class MainPanel : public Panel {
 public:
  engine::Handle<engine::Text> levelText;
  engine::Handle<engine::Text> moneyText;

  // The start button's handler: the level manager's StartGame.
  void OnPressStart();

 protected:
  void OnStart() override;
};

}  // namespace VrellTemplate
