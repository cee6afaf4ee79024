// HudBuilder: the screen canvas with the UI manager on it: the touch
// receiver, the joystick with its two pre-start hints, the wallet label, the
// start, in-game and end screens, and the character upgrade panel
// (hidden at scale 0). Every button clicks with the "click" sound.
#pragma once

#include "platform/core/World.h"
#include "shell/UIManager.h"

namespace content {

class HudBuilder {
 public:
  // Canvas units from the top to the lower edge of the top band (the wallet,
  // the gear with its shadow, the restart button), with a little air below.
  static constexpr float kTopBandBottom = 172 + 12;

  static VrellTemplate::UIManager& Build(engine::World& w);

 private:
  static void Hints(engine::World& w, engine::Node& joystick);
  static void WalletLabel(engine::World& w, engine::Node& canvas, VrellTemplate::UIManager& ui);
  static VrellTemplate::MainPanel& StartScreen(engine::World& w, engine::Node& canvas);
  static VrellTemplate::GamePanel& GameScreen(engine::World& w, engine::Node& canvas);
  static VrellTemplate::EndPanel& EndScreen(engine::World& w, engine::Node& canvas);
};

}  // namespace content
