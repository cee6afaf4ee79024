// UiSystem: the UI of one World. It knows the live canvases (and 3D texts),
// lays out their rectangles, hit-tests the screen canvases top-most first and
// dispatches this frame's pointer events to the handlers of the hit elements.
//
// Draw order: canvases by sortOrder (ties: the one enabled first draws
// first); inside a canvas depth first, a parent before its children, siblings
// in order. Hit-testing runs the same order backwards. A graphic is hit when
// its node and all above are active, the component is enabled, raycastTarget
// is set, no CanvasGroup above turns blocksRaycasts off, the groups' cascaded
// alpha is above 0 and the point lies inside its (scaled, rotated) rectangle.
// The graphic's own colour alpha does not matter, so invisible hit areas work.
// World canvases are drawn but never hit.
#pragma once

#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerData.h"
#include "platform/ui/UiDrawItem.h"

namespace engine {

class World;
class Text3D;
class RectTransform;
class ReferenceFrame;

class UiSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}

  // Frame phase 2: lays out, then sends this frame's pointer events to the
  // top-most raycast targets (down, drag, up, click).
  void ProcessInput();

  // The top-most raycast target under a window point (pixels, origin top left), or empty.
  Handle<Graphic> Raycast(Vec2 screenPos);
  // Every hit raycast target under the point, top-most first.
  std::vector<Handle<Graphic>> RaycastAll(Vec2 screenPos);

  // Live, enabled canvases in draw order.
  std::vector<Canvas*> Canvases();
  // What to draw of one canvas, in draw order. Fully transparent elements and
  // empty fills are left out; graphics that draw nothing never appear.
  std::vector<UiDrawItem> DrawList(Canvas& canvas);
  // Live, enabled 3D texts.
  std::vector<Text3D*> Texts3D();

  // Brings every RectTransform's node position in line with its anchors.
  void Layout();

  // A window point in the local space of a node on a screen canvas; false
  // when the node is on no screen canvas or is scaled to nothing.
  bool ScreenToLocal(const Node& node, Vec2 screenPos, Vec2& local) const;

  // Canvases and 3D texts announce themselves while enabled.
  void Register(Canvas& c);
  void Unregister(Canvas& c);
  void Register(Text3D& t);
  void Unregister(Text3D& t);

 private:
  struct Entry {
    Graphic* graphic;
    Mat4 toCanvas;
    float groupAlpha;
    bool blocks;
  };
  // A canvas's layout, flattened from its tree: one step per rectangle in
  // walk order, kept until something is added, removed or moved below the
  // canvas (the tree is walked again only then).
  struct LayoutStep {
    const Canvas* canvas;  // a nested canvas: its own rectangle; else null
    RectTransform* rect;   // synced in the parent's rectangle (null for a canvas)
    int parent;            // index of the parent's rectangle
    int out;               // index of the rectangle this step defines, or -1 (none or unused)
    ReferenceFrame* frame = nullptr;  // sets the rect's anchors first, if any
  };
  struct LayoutPlan {
    uint64_t stamp = 0;
    bool built = false;
    int rectCount = 1;  // rectangle 0: the canvas's own
    std::vector<LayoutStep> steps;
  };
  void LayoutCanvas(Canvas& canvas);
  void Plan(Node& n, int parentRect, LayoutPlan& plan) const;
  struct Press {
    Handle<Component> up, click, drag;
    Vec2 pressPosition{0};
    Vec2 lastPosition{0};
  };
  void Collect(Canvas& canvas, std::vector<Entry>& out) const;
  void CollectNode(Node& n, const Node& canvasNode, const Mat4& parent, float alpha, bool blocks,
                   std::vector<Entry>& out) const;
  void Dispatch(const PointerEvent& e);

  World& world_;
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Handle<Text3D>> texts3D_;
  std::map<int, Press> presses_;
  std::unordered_map<const Canvas*, LayoutPlan> plans_;  // of the registered canvases
  std::vector<UiRect> rects_;                            // scratch of LayoutCanvas
};

}  // namespace engine
