#include "content/NannyClearance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text3D.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"

namespace content {

using engine::Vec2;
using engine::Vec3;

void NannyClearance::OnUpdate() {
  engine::RectTransform* rt = GetNode().GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  if (!rt || !canvas) return;
  // Moved by someone else since this component last wrote: that is its place now.
  if (!placed_ || rt->AnchoredPosition() != written_) {
    rest_ = rt->AnchoredPosition();
    lift_ = 0;
  }
  placed_ = true;

  float target = 0;
  if (!camera_) camera_ = engine::Camera::Main(GetWorld());
  const engine::Camera* cam = camera_.Get();
  const PlayerManager* player = PlayerManager::instance.Get();
  const Vec2 window = GetWorld().GetInput().WindowSize();
  const float scale = canvas->ScaleFactor();
  if (cam && player && window.y > 0 && scale > 0) {
    const engine::Mat4 m = cam->ProjectionMatrix(window.x / window.y) * cam->ViewMatrix();
    // Her top on screen (pixels, origin top left): her head, or the top of
    // her stack if it rises higher; and her width there and at her feet.
    const Vec3 feet = player->GetNode().Position();
    const Vec3 right = cam->GetNode().Right();
    std::vector<Vec3> points;
    for (float side : {-0.3f, 0.3f})
      for (float up : {0.1f, 1.8f}) points.push_back(feet + Vec3(0, up, 0) + right * side);
    if (const engine::Node* stack = player->stackPoint.Get())
      for (const engine::Node* item : stack->Children())
        points.push_back(item->Position() + Vec3(0, 0.2f, 0));
    // A sign she carries over her ("FULL"): its top.
    for (const engine::Text3D* sign : player->GetNode().GetComponentsInChildren<engine::Text3D>())
      points.push_back(sign->GetNode().Position() + cam->GetNode().Up() * (sign->size * 0.7f));
    // Seen from where the follow camera settles for her, not from where it
    // trails her as she walks: a walk toward the camera does not move the
    // line.
    // Where it follows her freely she stands above the line's place by
    // design; only where the front limit holds the camera back does she come
    // down into it.
    Vec3 settle{0};
    bool held = true;
    if (const VrellTemplate::CameraManager* follow = VrellTemplate::CameraManager::instance.Get())
      if (&follow->GetNode() == &cam->GetNode()) {
        const Vec3 goal = follow->Goal(feet);
        settle = cam->GetNode().Position() - goal;
        held = goal.z > feet.z - follow->distance + 1e-3f;
      }
    Vec2 lo{1e9f}, hi{-1e9f};
    bool seen = false;
    for (const Vec3& p : points) {
      const engine::Vec4 clip = m * engine::Vec4(p + settle, 1);
      if (clip.w <= 0) continue;
      const Vec2 ndc = Vec2(clip) / clip.w;
      const Vec2 px{(ndc.x * 0.5f + 0.5f) * window.x, (0.5f - ndc.y * 0.5f) * window.y};
      lo = glm::min(lo, px);
      hi = glm::max(hi, px);
      seen = true;
    }
    // The line's box at its own place.
    const auto corners = rt->ScreenCorners();
    Vec2 boxLo{1e9f}, boxHi{-1e9f};
    for (const Vec2& c : corners) {
      boxLo = glm::min(boxLo, c);
      boxHi = glm::max(boxHi, c);
    }
    const float down = (rt->AnchoredPosition().y - rest_.y) * scale;  // pixels it stands raised
    boxLo.y += down;
    boxHi.y += down;
    const bool over =
        held && seen && lo.x < boxHi.x && boxLo.x < hi.x && lo.y < boxHi.y && boxLo.y < hi.y;
    if (over) target = (boxHi.y - lo.y) / scale + margin;
  }
  const float dt = GetWorld().GetTime().deltaTime;
  lift_ += (target - lift_) * std::min(1.0f, glideRate * dt);
  if (std::abs(target - lift_) < 0.5f) lift_ = target;
  written_ = rest_ + Vec2(0, lift_);
  rt->SetAnchoredPosition(written_);
  written_ = rt->AnchoredPosition();
}

}  // namespace content
