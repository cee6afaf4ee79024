// UpgradeBoard: the floor pad where the character buys upgrades. Its trigger
// volume opens the upgrade panel when the player steps on and closes it when
// she steps off; anything else crossing it is ignored.
#pragma once

#include "platform/core/Component.h"

class UpgradeBoard : public engine::Component {
 protected:
  void OnTriggerEnter(engine::Node& other) override;
  void OnTriggerExit(engine::Node& other) override;
};
