// WideFraming: on the game camera, it frames the nursery for the window's
// shape. A portrait window keeps the scene's view as set; the wider the
// window, the narrower the vertical field of view and the farther back the
// follow camera sits, the nanny keeping her size on screen. From farther
// back the view's far edge spreads less, so in a landscape window the hall
// fills the width instead of the ground beyond its walls, and near a wall
// the camera stops short to keep the hall in view (a little later where the
// top of a tall stack she carries, or the "FULL" sign over it, would lean
// out of the window).
#pragma once

#include "content/NurseryLayout.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Camera;
}
namespace VrellTemplate {
class CameraManager;
}

namespace content {

class WideFraming : public engine::Component {
 public:
  float fieldOfView = 50;            // the scene's, for a portrait window
  float wideFieldOfView = 42;        // at a 16:9 landscape window and wider
  float height = 10, distance = 10;  // the follow offset for a portrait window
  // A portrait window narrower than this (a phone's 9:19.5) frames her from
  // farther back, at the same look down, so it sees the hall nearly as wide
  // at her distance as this one does: this share of the way back to quite
  // as wide. From the portrait offset a tall stack and the "FULL" sign over
  // it leant out of its side, and a machine she had just passed filled it
  // under the joystick; from all the way back, one she had passed a while
  // ago came into its bottom.
  float narrowestAspect = 9.0f / 16;
  float narrowPullBack = 0.8f;
  // The inner faces of the hall's side walls. Near a wall the camera stops
  // short of following her sideways (its offset from her is the game's
  // own), so the window shows the hall, not the bare ground beyond: at the
  // wall she stands this share of the window's width in from its edge,
  // with only a strip beyond the wall showing past her.
  float wallLeft = NurseryLayout::kMinX, wallRight = NurseryLayout::kMaxX;
  float edgeRoom = 0.3f;      // a portrait window, a few tiles wide
  float wideEdgeRoom = 0.1f;  // a 16:9 landscape window and wider
  // The top of a carried stack keeps at least this share of the width from
  // the window's edge (the stack leans out there in a wide view).
  float stackRoom = 0.02f;
  static constexpr float kItemHalfWidth = 0.3f;  // of a carried item, as the stack scales it
  // The inner face of the front wall, the one nearest the camera. Walking up
  // to it she may come down the window to this share of its height from the
  // top (still above the joystick's resting place) before the camera stops,
  // and it stops sooner if by then no ground past the wall shows.
  float wallFront = NurseryLayout::kMinZ;
  float lowestOnScreen = 0.64f;

  // The vertical field of view for a window of this width over height.
  float FieldOfViewFor(float aspect) const;

 protected:
  void OnStart() override { Frame(true); }
  void OnUpdate() override { Frame(false); }

 private:
  // Sets the view for the window; on a change of shape the camera jumps to
  // its new place at once instead of gliding there.
  void Frame(bool force);
  // Bounds the follow camera's goal for the view it now has, her place and
  // the stack she carries.
  void KeepInHall(float aspect, const engine::Camera& cam,
                  VrellTemplate::CameraManager& follow) const;
  engine::Vec2 framedFor_{0};
};

}  // namespace content
