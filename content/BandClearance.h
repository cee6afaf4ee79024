// BandClearance: keeps a label that floats in the scene (a seat's need
// bubbles, the "FULL" sign over the stack) readable below the HUD's top band.
// Where the label would show under the band, it is lowered on screen just
// enough to clear it, and brought a little toward the camera so what stands
// below it (the baby, the top of the stack) does not hide it; a label with
// room to the side steps beside what it would otherwise lie over. One whose
// place is far under the band, out of sight, can fade out instead. It starts
// each frame from the place the scene gave it, so whatever places the label
// (the builder once, or a component every frame before this one) keeps doing
// so unchanged.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Camera;
}

namespace content {

class BandClearance : public engine::Component {
 public:
  float halfHeight = 0.5f;  // world units from the label's centre to its top
  float maxDrop = 1.5f;     // world units it may be lowered at most
  float pull = 1.0f;        // world units toward the camera once lowered by its height
  float aside = 0;          // world units it steps sideways once lowered by its height
  // Where it would have to come down farther than `maxDrop`, a label with a
  // CanvasGroup fades out over this much more (0: it never fades), rather
  // than peek out from under the band.
  float fadeOver = 0;
  // The side it steps to is away from this node's place on screen (the
  // stack's foot, say); the right without one.
  engine::Handle<engine::Node> asideFrom;

  // The band's lower edge in window pixels (origin top left); 0 without a HUD.
  float BandBottom() const;

 protected:
  // Shown again (a new baby in the seat): at its place for the view at once.
  void OnEnable() override { Place(); }
  void OnStart() override { Place(); }
  void OnUpdate() override { Place(); }

 private:
  void Place();
  engine::Handle<engine::Camera> camera_;
  engine::Vec3 rest_{0};     // local position the scene gave it
  engine::Vec3 written_{0};  // local position this component gave it last
  bool placed_ = false;
};

}  // namespace content
