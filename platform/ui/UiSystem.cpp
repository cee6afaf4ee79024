/*
 * Turns canvas node trees into flat lists and works layout, drawing and touch from them.
 * LayoutCanvas replays a cached plan that brings the nodes in line with their anchors. Collect
 * then walks the active nodes and records each enabled graphic with its canvas matrix, cascaded
 * alpha and blocking flag; DrawList reads that list forwards, RaycastAll backwards. ProcessInput
 * lays out once and hands the events to Dispatch, which finds handlers by walking up from the hit
 * graphic and keeps them per pointer in presses_ until the release. RaycastAll lays nothing out
 * itself, so it sees the positions of the last layout.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ReferenceFrame.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

namespace engine {

namespace {

// Inverts the plane part of a local-to-canvas matrix; false when it squashes
// the element to nothing (scale 0 while a toggle is folded).
bool CanvasToLocal(const Mat4& m, Vec2 p, Vec2& out) {
  // The matrix is indexed column first, so b is how much local y adds to canvas x. With scale 2
  // and translation (10, 0), p (14, 6) gives q (4, 6), det 4 and out (2, 3).
  const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  const Vec2 q = p - Vec2(m[3][0], m[3][1]);
  out = {(d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det};
  return true;
}

// Finds the nearest active component implementing I, from the hit node up to and including the
// canvas node; a null canvasNode lets the walk run to the root. A disabled handler is passed over,
// so one further up can still take the event.
template <class I>
Component* FindHandler(Node* from, const Node* canvasNode) {
  for (Node* n = from; n; n = n->Parent()) {
    for (auto& c : n->Components())
      if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    if (n == canvasNode) break;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- registry

void UiSystem::Register(Canvas& c) {
  if (std::find(canvases_.begin(), canvases_.end(), Handle<Canvas>(c)) == canvases_.end())
    canvases_.emplace_back(c);
}

void UiSystem::Unregister(Canvas& c) {
  std::erase(canvases_, Handle<Canvas>(c));
  // Plans are keyed by address, so a plan left behind could be taken for that of a later canvas
  // allocated at the same place.
  plans_.erase(&c);
}

void UiSystem::Register(Text3D& t) {
  if (std::find(texts3D_.begin(), texts3D_.end(), Handle<Text3D>(t)) == texts3D_.end())
    texts3D_.emplace_back(t);
}

void UiSystem::Unregister(Text3D& t) {
  std::erase(texts3D_, Handle<Text3D>(t));
}

std::vector<Canvas*> UiSystem::Canvases() {
  // Handles of destroyed canvases go first, because the loop below dereferences every handle left.
  std::erase_if(canvases_, [](const Handle<Canvas>& h) { return h.IsEmpty(); });
  std::vector<Canvas*> out;
  for (auto& h : canvases_)
    if (h->IsActiveAndEnabled()) out.push_back(h.Get());
  // The sort must be stable: canvases of equal sortOrder keep their order of registration.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

std::vector<Text3D*> UiSystem::Texts3D() {
  std::erase_if(texts3D_, [](const Handle<Text3D>& h) { return h.IsEmpty(); });
  std::vector<Text3D*> out;
  for (auto& h : texts3D_)
    if (h->IsActiveAndEnabled()) out.push_back(h.Get());
  return out;
}

// ---------------------------------------------------------------- layout and walk

void UiSystem::Layout() {
  // Each canvas's layout stands alone, so no draw order is needed here.
  std::erase_if(canvases_, [](const Handle<Canvas>& h) { return h.IsEmpty(); });
  for (size_t i = 0; i < canvases_.size(); ++i)
    if (Canvas* c = canvases_[i].Get(); c && c->IsActiveAndEnabled()) LayoutCanvas(*c);
}

// Top down, inactive nodes too: each node's rectangle is worked out once from
// its parent's, as RectTransform::RectOf would find it.
void UiSystem::LayoutCanvas(Canvas& canvas) {
  LayoutPlan& plan = plans_[&canvas];
  const Node& root = canvas.GetNode();
  // The built flag covers the first pass, when the default stamp 0 might equal the root's own.
  if (!plan.built || plan.stamp != root.StructureStamp()) {
    plan.steps.clear();
    plan.rectCount = 1;
    for (Node* ch : root.Children()) Plan(*ch, 0, plan);
    // Most elements are leaves: nobody needs their rectangle worked out.
    std::vector<bool> needed(size_t(plan.rectCount), false);
    // For a canvas holding a panel with two labels, the panel's step defines rectangle 1 and the
    // labels' steps define 2 and 3 with parent 1. No step names 2 or 3 as its parent, so both
    // labels get out -1 and only their sync remains.
    for (const LayoutStep& step : plan.steps) needed[size_t(step.parent)] = true;
    for (LayoutStep& step : plan.steps)
      if (step.out >= 0 && !needed[size_t(step.out)]) step.out = -1;
    plan.stamp = root.StructureStamp();
    plan.built = true;
  }
  rects_.resize(size_t(plan.rectCount));
  rects_[0] = canvas.LocalRect();
  // Steps are in walk order, parents before children, so a parent's rectangle is already filled in
  // when a step reads it.
  for (const LayoutStep& step : plan.steps) {
    const UiRect parent = rects_[size_t(step.parent)];
    if (step.canvas) {
      if (step.out >= 0) rects_[size_t(step.out)] = step.canvas->LocalRect();
      continue;
    }
    // The frame must go first, since the rectangle and the node's position are both worked out
    // from the anchors it sets.
    if (step.frame) step.frame->Apply(*step.rect, parent, canvas);
    if (step.out >= 0) rects_[size_t(step.out)] = step.rect->RectIn(parent);
    step.rect->SyncIn(parent);
  }
}

// Appends the steps for n and everything below it, handing down the index of the rectangle that
// children are laid out in. Indices come from plan.rectCount, which also sizes rects_.
void UiSystem::Plan(Node& n, int parentRect, LayoutPlan& plan) const {
  int rect = parentRect;  // a node without a RectTransform passes its parent's through
  if (const Canvas* canvas = n.GetComponent<Canvas>()) {
    rect = plan.rectCount++;
    plan.steps.push_back({canvas, nullptr, parentRect, rect});
  } else {
    // Only the node's first RectTransform defines the rectangle for its children and takes the
    // ReferenceFrame; further ones are just synced in the same parent.
    bool first = true;
    for (RectTransform* rt : n.GetComponents<RectTransform>()) {
      int out = -1;
      ReferenceFrame* frame = nullptr;
      if (first)
        out = rect = plan.rectCount++, first = false, frame = n.GetComponent<ReferenceFrame>();
      plan.steps.push_back({nullptr, rt, parentRect, out, frame});
    }
  }
  for (Node* ch : n.Children()) Plan(*ch, rect, plan);
}

void UiSystem::Collect(Canvas& canvas, std::vector<Entry>& out) const {
  CollectNode(canvas.GetNode(), canvas.GetNode(), Mat4(1), 1, true, out);
}

void UiSystem::CollectNode(Node& n, const Node& canvasNode, const Mat4& parent, float alpha,
                           bool blocks, std::vector<Entry>& out) const {
  // An inactive node hides its whole subtree here, although the layout plan still includes it.
  if (n.IsDestroyed() || !n.ActiveSelf()) return;
  const bool isRoot = &n == &canvasNode;
  if (!isRoot && n.GetComponent<Canvas>()) return;  // a nested canvas walks itself
  // The canvas node counts as identity, so the matrices lead to canvas space and leave out the
  // canvas's own transform.
  const Mat4 m = isRoot ? Mat4(1) : parent * n.LocalMatrix();
  // Both values are this call's own copies, so a group affects this node and its descendants but
  // not its siblings. Two nested groups of alpha 0.5 give 0.25, and once blocks is false nothing
  // deeper turns it back on.
  for (const CanvasGroup* g : n.GetComponents<CanvasGroup>()) {
    if (!g->Enabled()) continue;
    alpha *= g->alpha;
    blocks = blocks && g->blocksRaycasts;
  }
  for (Graphic* g : n.GetComponents<Graphic>())
    if (g->Enabled()) out.push_back({g, m, alpha, blocks});
  for (Node* ch : n.Children()) CollectNode(*ch, canvasNode, m, alpha, blocks, out);
}

std::vector<UiDrawItem> UiSystem::DrawList(Canvas& canvas) {
  std::vector<UiDrawItem> items;
  if (!canvas.IsActiveAndEnabled()) return items;
  LayoutCanvas(canvas);  // tweens may have moved elements since the input phase
  std::vector<Entry> entries;
  Collect(canvas, entries);
  const bool screen = canvas.IsScreenSpace();
  const Mat4 toWorld = canvas.GetNode().LocalToWorld();
  for (const Entry& e : entries) {
    const Graphic& g = *e.graphic;
    if (!g.DrawsAnything()) continue;
    UiDrawItem item;
    item.graphic = &g;
    item.kind = g.DrawKind();
    item.color = g.color;
    item.color.w *= e.groupAlpha;
    item.groupAlpha = e.groupAlpha;
    if (item.color.w <= 0) continue;
    if (item.kind == Graphic::Kind::Image) {
      item.image = static_cast<const Image*>(&g);
      if (item.image->type == Image::Type::Filled && item.image->fillAmount <= 0) continue;
    } else {
      // The cast is unchecked: it relies on every drawing graphic that is not an Image being a
      // Text.
      item.text = static_cast<const Text*>(&g);
    }
    const UiRect r = RectTransform::RectOf(g.GetNode());
    const Vec2 local[4] = {
        {r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.max.x, r.max.y}, {r.max.x, r.min.y}};
    const Mat4 m = screen ? e.toCanvas : toWorld * e.toCanvas;
    for (int i = 0; i < 4; ++i) {
      const Vec3 p = Vec3(m * Vec4(local[i], 0, 1));
      item.corners[i] = screen ? Vec3(canvas.CanvasToScreen(Vec2(p)), 0) : p;
    }
    // The w of 0 drops the translation, leaving the length of one local x unit. A node scaled by 2
    // on a screen canvas with scale factor 1.5 gives 3, so font size 48 comes to 144 pixels.
    item.unitScale = glm::length(Vec3(m * Vec4(1, 0, 0, 0))) * canvas.ScaleFactor();
    items.push_back(item);
  }
  return items;
}

// ---------------------------------------------------------------- hit-testing

std::vector<Handle<Graphic>> UiSystem::RaycastAll(Vec2 screenPos) {
  std::vector<Handle<Graphic>> hits;
  std::vector<Canvas*> canvases = Canvases();
  std::vector<Entry> entries;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas& canvas = **it;
    if (!canvas.IsScreenSpace()) continue;
    entries.clear();
    Collect(canvas, entries);
    const Vec2 p = canvas.ScreenToCanvas(screenPos);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      if (!e->graphic->raycastTarget || !e->blocks || e->groupAlpha <= 0) continue;
      Vec2 local;
      // An element scaled to nothing has no local point to test, so it cannot be hit.
      if (!CanvasToLocal(e->toCanvas, p, local)) continue;
      if (RectTransform::RectOf(e->graphic->GetNode()).Contains(local))
        hits.emplace_back(e->graphic);
    }
  }
  return hits;
}

Handle<Graphic> UiSystem::Raycast(Vec2 screenPos) {
  auto hits = RaycastAll(screenPos);
  return hits.empty() ? Handle<Graphic>() : hits.front();
}

bool UiSystem::ScreenToLocal(const Node& node, Vec2 screenPos, Vec2& local) const {
  const Canvas* canvas = node.GetComponentInParent<Canvas>();
  if (!canvas || !canvas->IsScreenSpace()) return false;
  const Mat4 m = RectTransform::ToCanvas(node, canvas->GetNode());
  return CanvasToLocal(m, canvas->ScreenToCanvas(screenPos), local);
}

// ---------------------------------------------------------------- dispatch

void UiSystem::ProcessInput() {
  // Layout comes before the first event so that hit tests use current rectangles; it is not
  // repeated between events.
  const std::vector<PointerEvent> events = world_.GetInput().TakePointerEvents();
  Layout();
  for (const PointerEvent& e : events) Dispatch(e);
}

void UiSystem::Dispatch(const PointerEvent& e) {
  PointerData data;
  data.pointerId = e.pointerId;
  data.position = e.position;

  // The tag carries no data; its type only tells the lambda which handler interface to look for.
  auto handlerFrom = [](const Handle<Graphic>& hit, auto tag) -> Component* {
    using I = typename decltype(tag)::type;
    if (!hit) return nullptr;
    const Canvas* canvas = hit->GetNode().GetComponentInParent<Canvas>();
    return FindHandler<I>(&hit->GetNode(), canvas ? &canvas->GetNode() : nullptr);
  };

  switch (e.phase) {
    case PointerPhase::Down: {
      // Keeping the first press preserves its captured handlers and start position.
      if (presses_.count(e.pointerId)) break;  // already down: the backend repeated itself
      data.hit = Raycast(e.position);
      data.pressPosition = e.position;
      Press press;
      press.pressPosition = press.lastPosition = e.position;
      // Handlers are captured at the press, so drags and the release reach the same components
      // even after the pointer leaves them. Each interface is searched separately: a button may
      // take the click while a scrolling parent takes the drag.
      press.up = handlerFrom(data.hit, std::type_identity<IPointerUpHandler>{});
      press.click = handlerFrom(data.hit, std::type_identity<IPointerClickHandler>{});
      press.drag = handlerFrom(data.hit, std::type_identity<IDragHandler>{});
      Component* down = handlerFrom(data.hit, std::type_identity<IPointerDownHandler>{});
      presses_[e.pointerId] = press;
      if (down) dynamic_cast<IPointerDownHandler*>(down)->OnPointerDown(data);
      break;
    }
    case PointerPhase::Move: {
      auto it = presses_.find(e.pointerId);
      if (it == presses_.end()) break;  // hovering: nothing listens
      data.pressPosition = it->second.pressPosition;
      // Measured from the previous event, not from the press: down at x 100, then moves to 110 and
      // 125, give deltas of 10 and 15 while pressPosition stays at 100.
      data.delta = e.position - it->second.lastPosition;
      it->second.lastPosition = e.position;
      const Handle<Component> drag = it->second.drag;
      // A drag target that is disabled meanwhile is skipped, but the press stays on record for the
      // release.
      if (drag && drag->IsActiveAndEnabled()) dynamic_cast<IDragHandler*>(drag.Get())->OnDrag(data);
      break;
    }
    case PointerPhase::Up: {
      auto it = presses_.find(e.pointerId);
      if (it == presses_.end()) break;
      // Copied and erased before any callback, so the pointer already counts as released while the
      // handlers run.
      const Press press = it->second;
      presses_.erase(it);
      data.pressPosition = press.pressPosition;
      data.delta = e.position - press.lastPosition;
      // This hit is for the handlers' data; the click test casts again because OnPointerUp may
      // have hidden or removed elements.
      data.hit = Raycast(e.position);
      // Unlike a drag, the release is delivered even to a disabled component, as long as it still
      // exists, so that it can end its pressed state.
      if (press.up) dynamic_cast<IPointerUpHandler*>(press.up.Get())->OnPointerUp(data);
      if (!press.click) break;
      // A click needs the release over the same handler that took the press.
      Component* now = handlerFrom(Raycast(e.position), std::type_identity<IPointerClickHandler>{});
      // Handlers are compared, not graphics: pressing on a button's label and releasing on its
      // icon still clicks when both lead up to the same button.
      if (now && now == press.click.Get())
        dynamic_cast<IPointerClickHandler*>(now)->OnPointerClick(data);
      break;
    }
  }
}

}  // namespace engine
