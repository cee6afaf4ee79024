#include "content/BandClearance.h"

#include <algorithm>
#include <cmath>

#include "content/HudBuilder.h"
#include "platform/core/ExactMath.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/UIManager.h"

namespace content {

using engine::Vec3;

float BandClearance::BandBottom() const {
  const VrellTemplate::UIManager* ui = VrellTemplate::UIManager::instance.Get();
  const engine::Canvas* canvas = ui ? ui->GetNode().GetComponent<engine::Canvas>() : nullptr;
  if (!canvas || !ui->GetNode().ActiveInHierarchy()) return 0;
  return HudBuilder::kTopBandBottom * canvas->ScaleFactor();
}

void BandClearance::Place() {
  engine::Node& self = GetNode();
  // Moved by someone else since this component last wrote: that is its place now.
  if (!placed_ || self.LocalPosition() != written_) rest_ = self.LocalPosition();
  placed_ = true;
  const engine::Node* parent = self.Parent();
  Vec3 at = parent ? parent->TransformPoint(rest_) : rest_;

  float fade = 1;
  // Found once: the search walks the scene.
  if (!camera_) camera_ = engine::Camera::Main(GetWorld());
  const engine::Camera* cam = camera_.Get();
  const engine::Vec2 window = GetWorld().GetInput().WindowSize();
  const float band = BandBottom();
  if (cam && window.y > 0 && band > 0) {
    const engine::Node& eye = cam->GetNode();
    const Vec3 from = eye.Position(), up = eye.Up(), right = eye.Right(), ahead = eye.Forward();
    const float tanHalf = engine::ExactMath::Tan(glm::radians(cam->FieldOfView()) * 0.5f);
    // How far below its place the label must go for its top to clear the band.
    const auto dropAt = [&](const Vec3& p) {
      const float depth = glm::dot(p - from, ahead);
      if (depth <= cam->NearClip()) return 0.0f;
      const float perUnit = window.y * 0.5f / (depth * tanHalf);
      const float topY = window.y * 0.5f - (glm::dot(p - from, up) + halfHeight) * perUnit;
      return (band - topY) / perUnit;
    };
    const float needed = dropAt(at);
    // Its place far under the band (its owner out of sight there): it fades.
    fade = fadeOver > 0 ? std::clamp(1 - (needed - maxDrop) / fadeOver, 0.0f, 1.0f) : 1;
    if (const float first = std::min(needed, maxDrop); first > 0) {
      // Eased in over its own height, so it glides aside rather than jumps.
      const float k = std::min(first / (2 * halfHeight), 1.0f);
      float side = 1;
      if (const engine::Node* foot = asideFrom.Get())
        if (glm::dot(at - foot->Position(), right) < -0.3f) side = -1;
      // Along its line of sight: nearer, in front of what it comes down over.
      const float away = glm::length(at - from);
      if (away > pull * k) at = from + (at - from) * ((away - pull * k) / away);
      at += right * (side * aside * k) - up * std::clamp(dropAt(at), 0.0f, maxDrop);
    }
  }
  self.SetPosition(at);
  written_ = self.LocalPosition();
  if (engine::CanvasGroup* group = self.GetComponent<engine::CanvasGroup>()) group->alpha = fade;
}

}  // namespace content
