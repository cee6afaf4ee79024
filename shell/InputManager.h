// InputManager: the scene singleton behind the full-screen touch receiver. It
// takes the screen's pointer-down and pointer-up events and offers onPress and
// onRelease for listeners; steering reads the joystick directly instead.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

namespace VrellTemplate {

class InputManager : public engine::Component {
 public:
  engine::Event<> onPress;    // nothing raises it yet
  engine::Event<> onRelease;  // nothing raises it yet
  static inline engine::Handle<InputManager> instance;

 protected:
  void OnCreate() override;
};

}  // namespace VrellTemplate
