// PointerData: one pointer event as UI handlers see it, and the handler
// interfaces that components implement to receive them. The UI system sends
// each event to the first component implementing the interface on the hit
// graphic's node or its ancestors (up to the canvas), so a caption or icon
// inside a button or the joystick forwards presses to it.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {

class Graphic;

struct PointerData {
  int pointerId = 0;
  Vec2 position{0};       // window pixels, origin top left
  Vec2 pressPosition{0};  // where this pointer went down
  Vec2 delta{0};          // since the previous event of this pointer
  // Top-most raycast target under the pointer now, if any; presses and
  // releases only. A drag leaves it empty: a held finger moves every frame and
  // no drag handler needs it (UiSystem::Raycast answers when one does).
  Handle<Graphic> hit;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerData& data) = 0;
};

// Sent to the component that took the press, wherever the pointer goes up.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerData& data) = 0;
};

// Down and up over the same handler.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerData& data) = 0;
};

// Moves of a pressed pointer, sent to the handler found at the press.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerData& data) = 0;
};

}  // namespace engine
