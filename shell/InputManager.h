// InputManager: the scene singleton behind the full-screen touch receiver. It
// sits on an invisible hit area that lies over the play area (under every
// button), so every press on the screen that no button takes reaches it;
// it keeps the last event in `eventData` and hands the press on to what lies
// under it (the joystick), which steers as if touched directly. onPress and
// onRelease are offered to listeners; nothing raises them.
#pragma once

#include <map>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerData.h"

namespace VrellTemplate {

class InputManager : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IDragHandler {
 public:
  engine::PointerData eventData;  // the last pointer event that reached it
  engine::Event<> onPress;        // nothing raises it
  engine::Event<> onRelease;      // nothing raises it
  static inline engine::Handle<InputManager> instance;

  void OnPointerDown(const engine::PointerData& _eventData) override;
  void OnPointerUp(const engine::PointerData& _eventData) override;
  // Drags go on to the element that took the press beneath.
  void OnDrag(const engine::PointerData& _eventData) override;

 protected:
  void OnCreate() override;

 private:
  // The handlers beneath the touch area that took each finger's press.
  struct Beneath {
    engine::Handle<engine::Component> drag, up;
  };
  std::map<int, Beneath> presses_;
};

}  // namespace VrellTemplate
