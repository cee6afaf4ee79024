// NannyClearance: keeps a line of the screen canvas (the tutorial's
// instruction) off the nanny. The line has its place below her; where she
// walks down the window into it (up to the hall's front wall the camera stops
// and she comes lower), it rises above her head, her stack and the sign she
// carries over it until she is clear of its place again, gliding rather than
// jumping. It starts each frame from the place it was given, so whoever places
// the line keeps doing so.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Camera;
}

namespace content {

class NannyClearance : public engine::Component {
 public:
  float margin = 16;     // canvas units between her top and the raised line's box
  float glideRate = 12;  // per second: the share of the way it goes in a frame, over dt

 protected:
  void OnUpdate() override;

 private:
  engine::Handle<engine::Camera> camera_;
  engine::Vec2 rest_{0};     // anchored position it was given
  engine::Vec2 written_{0};  // anchored position this component wrote last
  bool placed_ = false;
  float lift_ = 0;  // canvas units above its place
};

}  // namespace content
