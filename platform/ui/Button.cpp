/*
 * Turns pointer events into a pressed state, a scale held during the press and the onClick event.
 * A press saves the node's scale before changing it, and pointer up and disabling both end in
 * Release, which puts it back.
 */
#include "platform/ui/Button.h"

#include "platform/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  for (const Node* n = &GetNode(); n; n = n->Parent())
    for (const CanvasGroup* g : n->GetComponents<CanvasGroup>())
      if (!g->interactable) return false;
  return true;
}

void Button::OnPointerDown(const PointerData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  if (pressedScale != 1) {
    scaleBeforePress_ = GetNode().LocalScale();
    GetNode().SetLocalScale(scaleBeforePress_ * pressedScale);
  }
}

void Button::OnPointerUp(const PointerData&) {
  Release();
}

void Button::OnPointerClick(const PointerData&) {
  // Asked again here, so a group locked during the press stops the click.
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnDisable() {
  Release();
}

void Button::Release() {
  if (!pressed_) return;
  pressed_ = false;
  if (pressedScale != 1) GetNode().SetLocalScale(scaleBeforePress_);
}

}  // namespace engine
