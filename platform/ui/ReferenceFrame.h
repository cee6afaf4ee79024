// ReferenceFrame: lays a rect out, in a short screen canvas (one that its
// scale floor keeps below the reference height, as in a landscape phone),
// against a frame of the reference size standing somewhere inside its parent
// rather than against the whole parent. Elements placed for the reference
// screen keep their places among the others in the same frame (a hint over
// the joystick's rest, a hand on it), while the frame stands where the short
// window has room: the left column, the top right. The frame's top (or
// bottom) may lie outside the parent; what is placed in it must lie inside.
// In a canvas of full height the rect's own anchors hold; in a taller one
// (a narrow phone upright) too, unless inTallCanvas asks for the frame's
// height (standing at align.y, offset.y not applied) there as well.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"

namespace engine {

class RectTransform;

class ReferenceFrame : public Component {
 public:
  Vec2 align{0.5f};  // where the frame stands in the parent: 0 left or bottom, 1 right or top
  Vec2 offset{0};    // then shifted by this much (canvas units)
  // The frame's size; on an axis, 0 for the canvas's reference resolution
  // and kParent for the parent's own extent (a band stretched edge to edge).
  Vec2 size{0};
  static constexpr float kParent = -1;
  bool inTallCanvas = false;

  // Sets the rect's anchors for its parent's rectangle `parent` in `canvas`:
  // remapped into the frame when the canvas is short, its own otherwise. The
  // UI system calls it as it lays the canvas out.
  void Apply(RectTransform& rect, const UiRect& parent, const Canvas& canvas);

 private:
  bool captured_ = false;
  Vec2 anchorMin_{0}, anchorMax_{0};  // the rect's own anchors
};

}  // namespace engine
