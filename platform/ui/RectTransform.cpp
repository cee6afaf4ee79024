/*
 * Lays out a node's rectangle from its parent's and keeps the node's local position equal to
 * anchor reference plus anchored position. Write records the reference, position and parent it
 * last used; comparing the node with that record shows moves and re-parents made from outside,
 * which are then taken into the anchored position. A node that holds a Canvas takes its rectangle
 * from the canvas, and its position is not written here.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/World.h"

namespace engine {

UiRect RectTransform::RectOf(const Node& n) {
  if (const auto* c = n.GetComponent<Canvas>()) return c->LocalRect();
  if (const auto* rt = n.GetComponent<RectTransform>()) return rt->LocalRect();
  // A node with neither component passes its parent's rectangle through, so plain nodes can sit
  // between elements. With no parent left the rectangle is empty.
  if (n.Parent()) return RectOf(*n.Parent());
  return {};
}

UiRect RectTransform::LocalRect() const {
  const Node& n = GetNode();
  if (const auto* c = n.GetComponent<Canvas>()) return c->LocalRect();
  return RectIn(n.Parent() ? RectOf(*n.Parent()) : UiRect{});
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
  // Anchors take a share of the parent and sizeDelta adds to it: a 1080 wide parent, anchors 0 to
  // 1 and a delta of -40 give 1040, which a pivot of 0.5 spreads from -520 to 520.
  const Vec2 size = parent.Size() * (anchorMax - anchorMin) + sizeDelta;
  return {-pivot * size, (Vec2(1) - pivot) * size};
}

Vec2 RectTransform::AnchorReference() const {
  const Node& n = GetNode();
  if (!n.Parent() || n.GetComponent<Canvas>()) return {0, 0};
  return ReferenceIn(RectOf(*n.Parent()));
}

Vec2 RectTransform::ReferenceIn(const UiRect& p) const {
  const Vec2 lo = p.min + p.Size() * anchorMin;
  const Vec2 hi = p.min + p.Size() * anchorMax;
  // The pivot picks the point between the two anchors. In a parent from -540 to 540, anchors 0 and
  // 1 with pivot 0.5 give 0; both anchors at 0 give -540.
  return lo + (hi - lo) * pivot;
}

static ObjectId ParentId(const Node& n) {
  return n.Parent() ? n.Parent()->Id() : ObjectId{};
}

void RectTransform::OnCreate() {
  // A position set earlier has already recorded the parent.
  if (parentKnown_) return;
  lastParent_ = ParentId(GetNode());
  parentKnown_ = true;
}

bool RectTransform::Reparented() const {
  return parentKnown_ && lastParent_ != ParentId(GetNode());
}

// After a re-parent the position is measured from the new parent's reference. Before the first
// write the node doesn't hold the stored value yet, so that value is returned. An outside move is
// measured from the last reference: with reference 100, a node moved to 150 reads as 50.
Vec2 RectTransform::AnchoredPosition() const {
  const Vec2 local = Vec2(GetNode().LocalPosition());
  if (Reparented()) return local - AnchorReference();
  if (!synced_) return anchored_;
  // Moved from outside (a position tween, a re-parent): the move counts.
  if (local != lastLocal_) return local - lastRef_;
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchored_ = p;
  if (!GetNode().GetComponent<Canvas>()) Write(AnchorReference());
}

void RectTransform::Write(Vec2 ref) const {
  Node& n = GetNode();
  lastRef_ = ref;
  lastLocal_ = ref + anchored_;
  synced_ = true;
  lastParent_ = ParentId(n);
  parentKnown_ = true;
  // Unchanged: leave the pose (and every cached matrix below it) alone.
  if (Vec2(n.LocalPosition()) == lastLocal_) return;
  // Layout owns only x and y; z stays as it was set.
  n.SetLocalPosition(Vec3(lastLocal_, n.LocalPosition().z));
}

void RectTransform::Sync() {
  if (GetNode().GetComponent<Canvas>()) return;
  // Must come before Write, which overwrites the record this reads.
  anchored_ = AnchoredPosition();
  Write(AnchorReference());
}

void RectTransform::SyncIn(const UiRect& parentRect) {
  // The caller has checked that this node holds no canvas.
  const Node& n = GetNode();
  // Uses the rectangle handed in, which spares the climb through RectOf that Sync makes.
  const Vec2 ref = n.Parent() ? ReferenceIn(parentRect) : Vec2(0);
  // Most elements sit still: same reference, not moved from outside, same
  // parent. Then the write below would leave everything as it is.
  if (synced_ && ref == lastRef_ && Vec2(n.LocalPosition()) == lastLocal_ && !Reparented()) return;
  anchored_ = AnchoredPosition();
  Write(ref);
}

void RectTransform::Set(Vec2 aMin, Vec2 aMax, Vec2 piv, Vec2 pos, Vec2 size) {
  anchorMin = aMin;
  anchorMax = aMax;
  pivot = piv;
  sizeDelta = size;
  // Comes last, because the reference it writes with depends on the anchors and pivot set above.
  SetAnchoredPosition(pos);
}

void RectTransform::Stretch() {
  Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

Canvas* RectTransform::GetCanvas() const {
  return GetNode().GetComponentInParent<Canvas>();
}

Mat4 RectTransform::ToCanvas(const Node& n, const Node& canvasNode) {
  Mat4 m(1);
  // Stops below the canvas node, so that node's own transform stays out of the result.
  for (const Node* p = &n; p && p != &canvasNode; p = p->Parent()) m = p->LocalMatrix() * m;
  return m;
}

static std::array<Vec2, 4> RectCorners(const UiRect& r) {
  return {Vec2{r.min.x, r.min.y}, Vec2{r.min.x, r.max.y}, Vec2{r.max.x, r.max.y},
          Vec2{r.max.x, r.min.y}};
}

std::array<Vec3, 4> RectTransform::CanvasCorners() const {
  std::array<Vec3, 4> out{};
  const Canvas* c = GetCanvas();
  const auto local = RectCorners(LocalRect());
  // Without a canvas above, the corners stay in the element's own space, and ScreenCorners passes
  // them on unscaled.
  const Mat4 m = c ? ToCanvas(GetNode(), c->GetNode()) : Mat4(1);
  for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 0, 1));
  return out;
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
  std::array<Vec2, 4> out{};
  const Canvas* c = GetCanvas();
  const auto corners = CanvasCorners();
  for (int i = 0; i < 4; ++i) out[i] = c ? c->CanvasToScreen(Vec2(corners[i])) : Vec2(corners[i]);
  return out;
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  std::array<Vec3, 4> out{};
  const auto local = RectCorners(LocalRect());
  // Goes through the node's full world matrix, so a world canvas's placement and scale count here,
  // unlike in CanvasCorners.
  const Mat4 m = GetNode().LocalToWorld();
  for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 0, 1));
  return out;
}

RectTransform& RectTransform::CreateChild(Node& parent, std::string name) {
  Node& n = parent.GetWorld().CreateNode(std::move(name), &parent);
  return n.AddComponent<RectTransform>();
}

}  // namespace engine
