// Joystick: the floating on-screen stick that steers the character. Its node
// is a full-area invisible raycast target under the UI manager's node, so a
// press anywhere on the play area that no button (or other target on top)
// takes lands here: the base (child 0) jumps under the finger and dragging
// moves the knob (the base's child 0) up to `radius` away. On release the
// knob recentres and the base goes back to where it rested.
//
// Direction(): knob offset / radius, length at most 1, right +x, up +y in
// canvas space; zero when released. There is no dead zone: any deflection
// counts. While no drag is active the arrow keys, then the controller's left
// stick, give the direction instead (the backend delivers the stick with its
// own dead zone; W, A, S, D are left to the game).
//
// Children 1 and 2 are the scene's hints; the game destroys them at game
// start and the joystick never touches them.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerData.h"

namespace engine {

class RectTransform;

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
 public:
  float radius = 150;  // canvas units of full deflection

  Vec2 Direction() const;
  bool IsDragging() const { return pointerId_ >= 0; }

  void OnPointerDown(const PointerData& data) override;
  void OnDrag(const PointerData& data) override;
  void OnPointerUp(const PointerData& data) override;

  // Builds the default joystick under `parent`: a full-stretch hit area with
  // the joystick, child 0 "Base" (a ring, resting near the bottom centre) with
  // its child 0 "Knob" (a disc). The scene adds the two hints after it.
  static Joystick& Create(Node& parent, std::string name = "Joystick");

 protected:
  void OnDisable() override;

 private:
  RectTransform* Base() const;
  RectTransform* Knob() const;
  void Release();
  Vec2 PointInBaseParent(Vec2 screenPos, bool& ok) const;

  int pointerId_ = -1;
  Vec2 offset_{0};        // knob from base centre, canvas units
  Vec2 restPosition_{0};  // base's anchored position before the press
};

}  // namespace engine
