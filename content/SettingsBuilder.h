// SettingsBuilder: the settings pop-out at the top left of the screen canvas:
// the gear button and, folded into it until it is pressed, the round sound
// and vibration toggles below it, each showing its setting's picture.
#pragma once

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "shell/SettingsPanel.h"

namespace content {

class SettingsBuilder {
 public:
  static VrellTemplate::SettingsPanel& Build(engine::World& w, engine::Node& canvas);
};

}  // namespace content
