// SettingsSprite: the two pictures of one settings toggle's icon.
#pragma once

#include <memory>

#include "platform/ui/Sprite.h"

namespace VrellTemplate {

struct SettingsSprite {
  std::shared_ptr<engine::Sprite> on;
  std::shared_ptr<engine::Sprite> off;

  const std::shared_ptr<engine::Sprite>& For(bool isOn) const { return isOn ? on : off; }
};

}  // namespace VrellTemplate
