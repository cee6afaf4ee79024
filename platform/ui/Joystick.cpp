/*
 * Turns one pointer's drag into a direction and moves the base and knob to match. The pointer id
 * taken at the press marks the drag as active: it filters later events and decides whether
 * Direction reads the drag or the arrow keys and stick. The drag offset is stored unclamped, and
 * its two readers limit it separately. Pointer up and disabling share Release, which clears the
 * drag and puts both parts back.
 */
#include "platform/ui/Joystick.h"

#include "platform/core/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
Vec2 ClampLength(Vec2 v, float max) {
  const float len = glm::length(v);
  // Keeps the direction and shortens only what is too long: (3, 4) with max 1 becomes (0.6, 0.8).
  // A zero vector comes back as it is, never divided by its length.
  return len > max && len > 0 ? v * (max / len) : v;
}
}  // namespace

RectTransform* Joystick::Base() const {
  Node* base = GetNode().Child(0);
  return base && !base->IsDestroyed() ? base->GetComponent<RectTransform>() : nullptr;
}

RectTransform* Joystick::Knob() const {
  Node* base = GetNode().Child(0);
  Node* knob = base ? base->Child(0) : nullptr;
  return knob && !knob->IsDestroyed() ? knob->GetComponent<RectTransform>() : nullptr;
}

Vec2 Joystick::Direction() const {
  // With radius 150 an offset of (75, 0) gives (0.5, 0), and (300, 0) is cut from 2 to (1, 0).
  if (IsDragging()) return radius > 0 ? ClampLength(offset_ / radius, 1) : Vec2(0);
  const Input& in = GetWorld().GetInput();
  const Vec2 arrows = in.ArrowDirection();
  if (arrows != Vec2(0)) return ClampLength(arrows, 1);
  return ClampLength(in.Stick(), 1);
}

Vec2 Joystick::PointInBaseParent(Vec2 screenPos, bool& ok) const {
  Vec2 local{0};
  const RectTransform* base = Base();
  // Measured in the space of the base's parent, where the base's local position lives; the base's
  // own space would move along with it.
  const Node& space = base && base->GetNode().Parent() ? *base->GetNode().Parent() : GetNode();
  ok = GetWorld().GetUi().ScreenToLocal(space, screenPos, local);
  return local;
}

void Joystick::OnPointerDown(const PointerData& data) {
  if (IsDragging()) return;  // one finger steers; others are ignored
  pointerId_ = data.pointerId;
  offset_ = Vec2(0);
  if (RectTransform* base = Base()) {
    // Read before the base moves, since Release puts it back here.
    restPosition_ = base->AnchoredPosition();
    bool ok = false;
    const Vec2 p = PointInBaseParent(data.position, ok);
    // SetAnchoredPosition adds the anchor reference again, so taking it off here puts the base's
    // local position exactly on p.
    if (ok) base->SetAnchoredPosition(p - base->AnchorReference());
  }
  if (RectTransform* knob = Knob()) knob->SetAnchoredPosition(Vec2(0));
}

void Joystick::OnDrag(const PointerData& data) {
  if (data.pointerId != pointerId_) return;
  Vec2 centre{0};
  bool ok = false;
  if (RectTransform* base = Base()) {
    centre = Vec2(base->GetNode().LocalPosition());
    const Vec2 p = PointInBaseParent(data.position, ok);
    // When the point can't be mapped, the last offset stays in force.
    if (ok) offset_ = p - centre;
  } else {
    // Without a base the press point is the centre.
    Vec2 press, now;
    UiSystem& ui = GetWorld().GetUi();
    if (ui.ScreenToLocal(GetNode(), data.pressPosition, press) &&
        ui.ScreenToLocal(GetNode(), data.position, now))
      offset_ = now - press;
  }
  if (RectTransform* knob = Knob()) knob->SetAnchoredPosition(ClampLength(offset_, radius));
}

void Joystick::OnPointerUp(const PointerData& data) {
  if (data.pointerId == pointerId_) Release();
}

void Joystick::OnDisable() {
  Release();
}

void Joystick::Release() {
  if (!IsDragging()) return;
  // Ends the drag first, so a pointer up that follows a disable no longer matches and changes
  // nothing.
  pointerId_ = -1;
  offset_ = Vec2(0);
  if (RectTransform* knob = Knob()) knob->SetAnchoredPosition(Vec2(0));
  if (RectTransform* base = Base()) base->SetAnchoredPosition(restPosition_);
}

Joystick& Joystick::Create(Node& parent, std::string name) {
  RectTransform& area = RectTransform::CreateChild(parent, std::move(name));
  area.Stretch();
  Node& n = area.GetNode();
  n.AddComponent<Graphic>();  // draws nothing, takes the presses
  Joystick& stick = n.AddComponent<Joystick>();

  RectTransform& base = RectTransform::CreateChild(n, "Base");
  // Anchored to the middle of the bottom edge, with its centre 400 units above it. The default
  // radius of 150 makes it 360 units wide.
  base.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 400},
           {2 * stick.radius + 60, 2 * stick.radius + 60});
  Image& ring = base.GetNode().AddComponent<Image>();
  ring.sprite = Sprite::MakeRing("joystick-base", 16);
  ring.color = {1, 1, 1, 0.6f};
  // The ring and the disc are left out of hit-testing, so presses on them reach the full-area
  // Graphic.
  ring.raycastTarget = false;

  RectTransform& knob = RectTransform::CreateChild(base.GetNode(), "Knob");
  knob.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 140});
  Image& disc = knob.GetNode().AddComponent<Image>();
  disc.sprite = Sprite::Make("joystick-knob", Sprite::Shape::Circle);
  disc.color = {1, 1, 1, 0.9f};
  disc.raycastTarget = false;
  return stick;
}

}  // namespace engine
