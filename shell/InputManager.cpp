/*
 * Passes pointer events through the touch area to the interface element beneath it. A press looks
 * up the handlers under the point and remembers them by pointer id; later drags and the release of
 * that finger go to those handlers, wherever the finger has moved by then.
 */
#include "shell/InputManager.h"

#include "platform/core/Singleton.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace VrellTemplate {

namespace {
// The first enabled component implementing I on `from` or above it, up to its canvas.
template <class I>
engine::Component* HandlerAt(engine::Node& from) {
  const engine::Canvas* canvas = from.GetComponentInParent<engine::Canvas>();
  for (engine::Node* n = &from; n; n = n->Parent()) {
    for (auto& c : n->Components())
      if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    // The canvas's own node is still searched; the climb ends after it.
    if (canvas && n == &canvas->GetNode()) break;
  }
  return nullptr;
}
}  // namespace

void InputManager::OnCreate() {
  engine::RegisterSceneSingleton(instance, *this);
}

void InputManager::OnPointerDown(const engine::PointerData& _eventData) {
  eventData = _eventData;
  // Forgets an earlier press with this id, so that if nothing is found below, drags do not reach
  // an old target.
  presses_.erase(_eventData.pointerId);
  // The first target under the point below this touch area takes the press.
  bool below = false;
  for (const engine::Handle<engine::Graphic>& hit :
       GetWorld().GetUi().RaycastAll(_eventData.position)) {
    if (!hit) continue;
    engine::Node& n = hit->GetNode();
    // Hits are skipped up to and including this node; only those listed after it lie beneath.
    if (!below) {
      below = &n == &GetNode();
      continue;
    }
    engine::Component* down = HandlerAt<engine::IPointerDownHandler>(n);
    // The climb from a child can end at this component, and calling it would recurse without end.
    if (down == this) continue;
    // Drag and release handlers are stored even when no press handler was found, and before the
    // press is passed on.
    presses_[_eventData.pointerId] = {
        engine::Handle<engine::Component>(HandlerAt<engine::IDragHandler>(n)),
        engine::Handle<engine::Component>(HandlerAt<engine::IPointerUpHandler>(n))};
    // The target gets a copy of the event that names its own graphic as the hit.
    engine::PointerData beneath = _eventData;
    beneath.hit = hit;
    if (down) dynamic_cast<engine::IPointerDownHandler*>(down)->OnPointerDown(beneath);
    break;
  }
}

void InputManager::OnDrag(const engine::PointerData& _eventData) {
  auto it = presses_.find(_eventData.pointerId);
  if (it == presses_.end()) return;
  // The handler may have been destroyed or disabled since the press, so both are checked for each
  // drag.
  if (engine::Component* c = it->second.drag.Get(); c && c->IsActiveAndEnabled())
    dynamic_cast<engine::IDragHandler*>(c)->OnDrag(_eventData);
}

void InputManager::OnPointerUp(const engine::PointerData& _eventData) {
  eventData = _eventData;
  auto it = presses_.find(_eventData.pointerId);
  if (it == presses_.end()) return;
  // The handle is copied out and the entry erased before the call, so the handler runs with this
  // press already closed.
  const engine::Handle<engine::Component> up = it->second.up;
  presses_.erase(it);
  if (engine::Component* c = up.Get())
    dynamic_cast<engine::IPointerUpHandler*>(c)->OnPointerUp(_eventData);
}

}  // namespace VrellTemplate
