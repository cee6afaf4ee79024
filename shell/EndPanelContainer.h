// EndPanelContainer: one variant of the end screen (success or fail): its
// root node, its title and its continue button, as the scene wires them.
#pragma once

#include "platform/core/Handle.h"
#include "platform/ui/RectTransform.h"

namespace VrellTemplate {

struct EndPanelContainer {
  engine::Handle<engine::RectTransform> self;
  engine::Handle<engine::RectTransform> title;
  engine::Handle<engine::RectTransform> continueButton;
};

}  // namespace VrellTemplate
