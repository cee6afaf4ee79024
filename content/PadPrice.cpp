#include "content/PadPrice.h"

#include "economy/BuildingSite.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace content {

void PadPrice::OnStart() {
  rest_ = GetNode().LocalPosition();
  restScale_ = GetNode().LocalScale();
}

void PadPrice::OnUpdate() {
  engine::Node& self = GetNode();
  const BuildingSite* s = site.Get();
  const bool on = s && s->PlayerOnPad();
  // Found once: the search walks the scene.
  if (on && !camera_) camera_ = engine::Camera::Main(GetWorld());
  const engine::Camera* cam = camera_.Get();
  if (!on || !cam) {
    if (lifted_) {
      self.SetLocalPosition(rest_);
      self.SetLocalScale(restScale_);
      lifted_ = false;
    }
    return;
  }
  // Scaled about the eye, a shape looks the same from there, only nearer.
  const engine::Node* parent = self.Parent();
  const engine::Vec3 at = parent ? parent->TransformPoint(rest_) : rest_;
  const engine::Vec3 eye = cam->GetNode().Position();
  const float keep = 1 - pull;
  self.SetPosition(eye + (at - eye) * keep);
  self.SetLocalScale(restScale_ * keep);
  lifted_ = true;
}

}  // namespace content
