#include "content/WideFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ExactMath.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "player/FullSign.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"

namespace content {

float WideFraming::FieldOfViewFor(float aspect) const {
  const float t = std::clamp((aspect - 1) / (16.0f / 9.0f - 1), 0.0f, 1.0f);
  return fieldOfView + (wideFieldOfView - fieldOfView) * t;
}

void WideFraming::KeepInHall(float aspect, const engine::Camera& cam,
                             VrellTemplate::CameraManager& follow) const {
  // Where she stops at a wall: about half her width in from its face.
  constexpr float kHerHalfWidth = 0.5f;
  // Toward the front wall the camera stops where its lowest ray meets the
  // wall's outer face, unless she would then show lower than allowed at the
  // wall; then it stops where she shows that low.
  const engine::Vec3 forward = GetNode().Forward();
  const float pitch = engine::ExactMath::Asin(std::clamp(-forward.y, -1.0f, 1.0f));
  const float halfFov = glm::radians(cam.FieldOfView()) / 2;
  const float below =
      engine::ExactMath::Atan((2 * lowestOnScreen - 1) * engine::ExactMath::Tan(halfFov));
  const float clearOfGround = wallFront - NurseryLayout::kWallThickness -
                              follow.height / engine::ExactMath::Tan(pitch + halfFov);
  const float herLowest =
      wallFront + kHerHalfWidth - follow.height / engine::ExactMath::Tan(pitch + below);
  follow.minZ = std::min(clearOfGround, herLowest);

  // Her depth in the view: the follow offset, or less where the front limit
  // holds the camera back and she walks on toward it.
  const engine::Node* her = follow.target.Get();
  const engine::Vec3 feet = her ? her->Position() : engine::Vec3(0);
  const float behind = her ? std::min(follow.distance, feet.z - follow.minZ) : follow.distance;
  const float depth = glm::dot(engine::Vec3(0, -follow.height, behind), forward);
  const float perDepth =
      engine::ExactMath::Tan(halfFov) * aspect;  // half the view's width per unit of depth
  const float t = std::clamp((aspect - 9.0f / 16) / (16.0f / 9 - 9.0f / 16), 0.0f, 1.0f);
  const float sideRoom = edgeRoom + (wideEdgeRoom - edgeRoom) * t;
  float lo = wallLeft + kHerHalfWidth + depth * perDepth * (1 - 2 * sideRoom);
  float hi = wallRight - kHerHalfWidth - depth * perDepth * (1 - 2 * sideRoom);
  // A tall stack held up toward the camera leans out toward the side of a
  // wide view that looks down: the camera stops sooner, so its top item
  // stays in the window too.
  auto keep = [&](engine::Vec3 at, float halfWidth) {
    const engine::Vec3 top = at - feet;
    const float topDepth = depth + glm::dot(top, forward);
    if (topDepth <= 0) return;
    const float reach = topDepth * perDepth * (1 - 2 * stackRoom);
    lo = std::min(lo, wallLeft + kHerHalfWidth + top.x - halfWidth + reach);
    hi = std::max(hi, wallRight - kHerHalfWidth + top.x + halfWidth - reach);
  };
  const PlayerManager* player = her ? her->GetComponent<PlayerManager>() : nullptr;
  const engine::Node* stack = player ? player->stackPoint.Get() : nullptr;
  if (stack && stack->ChildCount() != 0)
    keep(stack->Child(stack->ChildCount() - 1)->Position(), kItemHalfWidth);
  // The "FULL" sign over a full stack floats higher and is wider than an item.
  if (const FullSign* full = her ? her->GetComponentInChildren<FullSign>() : nullptr;
      full && full->Shown())
    keep(full->GetNode().Child(0)->Position(), FullSign::kHalfWidth);
  if (lo > hi) lo = hi = (wallLeft + wallRight) / 2;
  follow.minX = lo;
  follow.maxX = hi;
}

void WideFraming::Frame(bool force) {
  const engine::Vec2 window = GetWorld().GetInput().WindowSize();
  engine::Camera* cam = GetNode().GetComponent<engine::Camera>();
  VrellTemplate::CameraManager* follow = GetNode().GetComponent<VrellTemplate::CameraManager>();
  if (!cam || !follow || window.y <= 0) return;
  if (!force && window == framedFor_) {
    // Her place and her stack move the side limits; the camera glides to them.
    KeepInHall(window.x / window.y, *cam, *follow);
    return;
  }
  framedFor_ = window;
  const float fov = FieldOfViewFor(window.x / window.y);
  // The same height of ground at the nanny's distance, seen through the narrower field.
  const float k = engine::ExactMath::Tan(glm::radians(fieldOfView) / 2) /
                  engine::ExactMath::Tan(glm::radians(fov) / 2);
  cam->SetFieldOfView(fov);
  follow->height = height * k;
  follow->distance = distance * k;
  // Narrower than the narrowest window framed as set: farther back, the same
  // look down at her.
  const float narrow = narrowestAspect * window.y / window.x;
  if (narrow > 1) {
    const float back = 1 + (narrow - 1) * narrowPullBack;
    follow->height *= back;
    follow->distance *= back;
  }
  KeepInHall(window.x / window.y, *cam, *follow);
  if (engine::Node* target = follow->target.Get())
    GetNode().SetPosition(follow->Goal(target->Position()));
}

}  // namespace content
