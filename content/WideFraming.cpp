#include "content/WideFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "shell/CameraManager.h"

namespace content {

float WideFraming::FieldOfViewFor(float aspect) const {
  const float t = std::clamp((aspect - 1) / (16.0f / 9.0f - 1), 0.0f, 1.0f);
  return fieldOfView + (wideFieldOfView - fieldOfView) * t;
}

void WideFraming::KeepInHall(float aspect, const engine::Camera& cam,
                             VrellTemplate::CameraManager& follow) const {
  // Half the width of the view at her depth, the follow offset seen along the view.
  const engine::Vec3 toHer{0, -follow.height, follow.distance};
  const float depth = glm::dot(toHer, GetNode().Forward());
  const float half = depth * std::tan(glm::radians(cam.FieldOfView()) / 2) * aspect;
  const float t = std::clamp((aspect - 9.0f / 16) / (16.0f / 9 - 9.0f / 16), 0.0f, 1.0f);
  const float sideRoom = edgeRoom + (wideEdgeRoom - edgeRoom) * t;
  // Where she stops at a wall: about half her width in from its face.
  constexpr float kHerHalfWidth = 0.5f;
  float lo = wallLeft + kHerHalfWidth + half * (1 - 2 * sideRoom);
  float hi = wallRight - kHerHalfWidth - half * (1 - 2 * sideRoom);
  if (lo > hi) lo = hi = (wallLeft + wallRight) / 2;
  follow.minX = lo;
  follow.maxX = hi;
  // Toward the front wall the camera stops where its lowest ray meets the
  // wall's outer face, unless she would then show lower than allowed at the
  // wall; then it stops where she shows that low.
  const float pitch = std::asin(std::clamp(-GetNode().Forward().y, -1.0f, 1.0f));
  const float halfFov = glm::radians(cam.FieldOfView()) / 2;
  const float below = std::atan((2 * lowestOnScreen - 1) * std::tan(halfFov));
  const float clearOfGround =
      wallFront - NurseryLayout::kWallThickness - follow.height / std::tan(pitch + halfFov);
  const float herLowest = wallFront + kHerHalfWidth - follow.height / std::tan(pitch + below);
  follow.minZ = std::min(clearOfGround, herLowest);
}

void WideFraming::Frame(bool force) {
  const engine::Vec2 window = GetWorld().GetInput().WindowSize();
  if (!force && window == framedFor_) return;
  framedFor_ = window;
  engine::Camera* cam = GetNode().GetComponent<engine::Camera>();
  VrellTemplate::CameraManager* follow = GetNode().GetComponent<VrellTemplate::CameraManager>();
  if (!cam || !follow || window.y <= 0) return;
  const float fov = FieldOfViewFor(window.x / window.y);
  // The same height of ground at the nanny's distance, seen through the narrower field.
  const float k = std::tan(glm::radians(fieldOfView) / 2) / std::tan(glm::radians(fov) / 2);
  cam->SetFieldOfView(fov);
  follow->height = height * k;
  follow->distance = distance * k;
  KeepInHall(window.x / window.y, *cam, *follow);
  if (engine::Node* target = follow->target.Get())
    GetNode().SetPosition(follow->Goal(target->Position()));
}

}  // namespace content
