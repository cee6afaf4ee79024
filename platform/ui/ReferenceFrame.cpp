/*
 * Rewrites a rect's anchors as fractions of its real parent, so ordinary anchor layout places it
 * as if it stood in the frame.
 */
#include "platform/ui/ReferenceFrame.h"

#include "platform/ui/RectTransform.h"

namespace engine {

void ReferenceFrame::Apply(RectTransform& rect, const UiRect& parent, const Canvas& canvas) {
  // Captured once only: later calls overwrite the rect's anchors, and capturing again would remap
  // values already remapped.
  if (!captured_) {
    anchorMin_ = rect.anchorMin;
    anchorMax_ = rect.anchorMax;
    captured_ = true;
  }
  const Vec2 room = parent.Size();
  rect.anchorMin = anchorMin_;
  rect.anchorMax = anchorMax_;
  if (room.x <= 0 || room.y <= 0) return;
  if (!canvas.IsShort()) {
    const float height = canvas.referenceResolution.y;
    if (!inTallCanvas || room.y <= height + 0.5f) return;
    // With room.y 2000, height 1600 and align.y 0.5, bottom is 200, so an anchor of 0.25 becomes
    // 0.3.
    const float bottom = align.y * (room.y - height);
    rect.anchorMin.y = (bottom + anchorMin_.y * height) / room.y;
    rect.anchorMax.y = (bottom + anchorMax_.y * height) / room.y;
    return;
  }
  Vec2 frame = canvas.referenceResolution;
  for (int i = 0; i < 2; ++i)
    if (size[i] > 0)
      frame[i] = size[i];
    else if (size[i] == kParent)
      frame[i] = room[i];
  const Vec2 origin = align * (room - frame) + offset;  // from the parent's lower left
  rect.anchorMin = (origin + anchorMin_ * frame) / room;
  rect.anchorMax = (origin + anchorMax_ * frame) / room;
}

}  // namespace engine
