// TutorialBuilder: the hints of a new player. The tutorial screen (one
// instruction line and a hand picture) on the screen canvas; the tap-and-hold
// sample, shown on the very first start screen and ended by the game start;
// the hand that draws the steering gesture over the joystick until the game
// starts; and the bobbing pointer that leads round the first loop (milk
// machine, a seat, the payment area, the first building site).
#pragma once

#include "platform/core/World.h"
#include "shell/LevelManager.h"
#include "shell/UIManager.h"

namespace content {

class TutorialBuilder {
 public:
  // Call after the hall and the stations, so the pointer finds their pads.
  static void Build(engine::World& w, VrellTemplate::UIManager& ui,
                    VrellTemplate::LevelManager& level);

 private:
  static VrellTemplate::TutorialPanel& Screen(engine::World& w, engine::Node& canvas);
  static void Sample(engine::World& w, engine::Node& canvas, VrellTemplate::LevelManager& level);
  static void SteeringHand(VrellTemplate::UIManager& ui);
  static void Pointer(engine::World& w);
};

}  // namespace content
