// GamePanel: the in-game screen: the coin counter box and the restart button.
// The counter counts up or down to a new figure while its box pulses; the
// restart button reloads the scene from the saved state.
#pragma once

#include <cstdint>

#include "platform/core/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/Panel.h"

namespace VrellTemplate {

class GamePanel : public Panel {
 public:
  // The counter text is the Text on this box's child 1's child 0.
  engine::Handle<engine::RectTransform> coinPanelRect;
  engine::Handle<engine::RectTransform> restartButtonRect;

  void OnClickRestartButton();
  // Counts the counter from its shown value to `to` over `duration`, pulsing the box.
  void SetMoney(float to, float duration);
  // Adds to the running total (the last figure counted to) over 0.3 s.
  void AddMoney(int32_t amount);

  engine::Text* moneyText() const;
  engine::Button* restartButton() const;

 protected:
  void OnStart() override;

 private:
  int32_t inGameCurrency = 0;
  bool currencyKnown_ = false;  // inGameCurrency read from the counter yet
  engine::Tween tween;
};

}  // namespace VrellTemplate
