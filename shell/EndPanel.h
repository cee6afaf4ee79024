// EndPanel: the end screen, shown when the scene ends a level. It has a
// success and a fail variant (both inactive at first); the one shown drops its
// title in from above and grows its continue button, which restarts the scene.
#pragma once

#include "shell/EndPanelContainer.h"
#include "shell/Panel.h"

namespace VrellTemplate {

class EndPanel : public Panel {
 public:
  EndPanelContainer success;
  EndPanelContainer fail;

  void Success();  // the success variant, animated in over 0.5 s
  void Fail();     // the fail variant, likewise
  // Animates the chosen variant in: title from 1000 above, button from nothing.
  void Appear(float duration);
  // The continue buttons' handler.
  void OnPressRestart();

 private:
  EndPanelContainer activePanel;
};

}  // namespace VrellTemplate
