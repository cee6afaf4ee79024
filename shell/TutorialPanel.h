// TutorialPanel: the tutorial screen. It holds the one instruction line and
// the hand picture that every tutorial of the game writes to and moves.
#pragma once

#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/Panel.h"

namespace VrellTemplate {

class TutorialPanel : public Panel {
 public:
  engine::Handle<engine::Text> instruction;
  engine::Handle<engine::Image> hand;
};

}  // namespace VrellTemplate
