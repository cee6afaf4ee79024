// Button: raises onClick when a press goes down and up on it. Listeners are
// wired by the scene or subscribed by code. It needs a raycast target (an
// Image, or any Graphic) on its node or below it to be hit.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerData.h"

namespace engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  Event<> onClick;
  bool interactable = true;
  // Local scale factor while held; 1 leaves the node's scale alone (tweens own it).
  float pressedScale = 1;

  // Its own flag, and every CanvasGroup above it interactable.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }

  void OnPointerDown(const PointerData& data) override;
  void OnPointerUp(const PointerData& data) override;
  void OnPointerClick(const PointerData& data) override;

 protected:
  void OnDisable() override;

 private:
  void Release();
  bool pressed_ = false;
  Vec3 scaleBeforePress_{1};
};

}  // namespace engine
