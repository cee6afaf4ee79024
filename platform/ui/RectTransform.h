// RectTransform: the rectangle of a UI node, laid out inside its parent's.
//
// The anchors pick a point (or a stretched span) of the parent rectangle; the
// node's pivot sits at that reference point plus the anchored position, and
// its size is the anchors' span plus sizeDelta. The node's own transform stays
// the truth for placement: the layout writes the pivot's place into the node's
// local position (x, y), so a position tween or a re-parent that keeps the
// world pose moves the element, and the anchored position reads the move back
// (after a re-parent, relative to the new parent's anchors).
// Local scale and rotation of the node apply to the rectangle as well.
//
// A node inside a canvas without a RectTransform passes its parent's
// rectangle through unchanged.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"

namespace engine {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 sizeDelta{100, 100};

  // The pivot's offset from the anchor reference point, in the parent's units.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  void SetAnchoredY(float y) { SetAnchoredPosition({AnchoredPosition().x, y}); }
  // Anchors, pivot, position and size in one call.
  void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
  // Full stretch over the parent, no margins.
  void Stretch();

  // The rectangle in the node's own space (the pivot is the origin).
  UiRect LocalRect() const;
  Vec2 Size() const { return LocalRect().Size(); }
  // Where the anchors put the pivot before the anchored position, in the parent's space.
  Vec2 AnchorReference() const;

  Canvas* GetCanvas() const;  // nearest canvas on this node or above; null outside one
  // Corners bottom-left, top-left, top-right, bottom-right (of the canvas picture).
  std::array<Vec3, 4> CanvasCorners() const;  // canvas space
  std::array<Vec2, 4> ScreenCorners() const;  // window pixels, origin top left (screen canvases)
  std::array<Vec3, 4> WorldCorners() const;   // world space (world canvases)

  // Brings the node's local position in line with the anchors and the parent's
  // current size; the UI system calls it before input and before drawing.
  void Sync();
  // Sync with the parent's rectangle already known (the layout walks top down
  // instead of asking every ancestor again for every node).
  void SyncIn(const UiRect& parentRect);
  // The rectangle this transform spans inside a parent rectangle.
  UiRect RectIn(const UiRect& parentRect) const;

  // Rectangle of any node inside a canvas, in its own space (see above).
  static UiRect RectOf(const Node& n);
  // Local-to-canvas matrix of a node below `canvas` (the canvas node's own transform excluded).
  static Mat4 ToCanvas(const Node& n, const Node& canvasNode);
  // A new UI child of `parent` with a RectTransform.
  static RectTransform& CreateChild(Node& parent, std::string name);

 protected:
  void OnCreate() override;

 private:
  Vec2 anchored_{0};
  mutable Vec2 lastRef_{0};    // anchor reference used by the last write
  mutable Vec2 lastLocal_{0};  // local x, y that the last write left on the node
  mutable bool synced_ = false;
  // The parent of the last write: after a re-parent the node's position is
  // the truth and the anchored position is read from it.
  mutable ObjectId lastParent_{};
  mutable bool parentKnown_ = false;
  bool Reparented() const;
  void Write(Vec2 ref) const;
  Vec2 ReferenceIn(const UiRect& parentRect) const;
};

}  // namespace engine
