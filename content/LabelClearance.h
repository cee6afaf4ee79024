// LabelClearance: keeps a label that goes about with the nanny (the "FULL"
// sign over her stack) off the labels that stay with the stations (a seat's
// need bubbles, a machine's bar), which say what to do there. Each frame,
// after whatever places it, where its box on the screen would overlap one of
// theirs it moves across the screen the least way that clears them all (down
// over her stack first, then to either side, up last), staying in the window
// below the top band, and comes a little toward the camera so what it passes
// over does not hide it. The way it took is kept while it still clears, so it
// does not flit from side to side. Where no way is clear it stays put. It
// starts each frame from the place the scene gave it, as BandClearance does.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace content {

class LabelClearance : public engine::Component {
 public:
  engine::Vec2 halfSize{1.05f, 0.32f};  // world units from its centre to its sides and top
  float gap = 6;                        // window pixels kept between it and another label
  float pull = 0.8f;                    // world units toward the camera once moved by its height
  // The world canvases it keeps off (their rectangles); hidden ones are passed over.
  std::vector<engine::Handle<engine::RectTransform>> keepOff;

 protected:
  void OnUpdate() override { Place(); }
  void OnStart() override { Place(); }

 private:
  void Place();
  engine::Handle<engine::Camera> camera_;
  engine::Vec3 rest_{0};     // local position the scene gave it
  engine::Vec3 written_{0};  // local position this component gave it last
  bool placed_ = false;
  int way_ = -1;  // the way it moved last frame (down, left, right, up), or none
};

}  // namespace content
