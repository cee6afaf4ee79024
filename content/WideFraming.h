// WideFraming: on the game camera, it frames the nursery for the window's
// shape. A portrait window keeps the scene's view as set; the wider the
// window, the narrower the vertical field of view and the farther back the
// follow camera sits, the nanny keeping her size on screen. From farther
// back the view's far edge spreads less, so in a landscape window the hall
// fills the width instead of the ground beyond its walls.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace content {

class WideFraming : public engine::Component {
 public:
  float fieldOfView = 50;            // the scene's, for a portrait window
  float wideFieldOfView = 42;        // at a 16:9 landscape window and wider
  float height = 10, distance = 10;  // the follow offset for a portrait window

  // The vertical field of view for a window of this width over height.
  float FieldOfViewFor(float aspect) const;

 protected:
  void OnStart() override { Frame(true); }
  void OnUpdate() override { Frame(false); }

 private:
  // Sets the view for the window; on a change of shape the camera jumps to
  // its new place at once instead of gliding there.
  void Frame(bool force);
  engine::Vec2 framedFor_{0};
};

}  // namespace content
