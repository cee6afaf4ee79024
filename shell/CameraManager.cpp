/*
 * Moves the camera's node part of the way toward the goal computed from the target's position in
 * each fixed step.
 */
#include "shell/CameraManager.h"

#include "platform/core/Singleton.h"
#include "platform/core/World.h"

namespace VrellTemplate {

void CameraManager::OnCreate() {
  engine::RegisterSceneSingleton(instance, *this);
  cam = engine::Handle<engine::Camera>(GetNode().GetComponent<engine::Camera>());
}

void CameraManager::OnFixedUpdate() {
  engine::Node* followed = target.Get();
  if (!followed) return;  // nothing to follow once the target is gone
  const engine::Vec3 goal = Goal(followed->Position());
  // The blend starts again from the current position each step, so the camera slows as it nears
  // the goal.
  const float t = GetWorld().GetTime().deltaTime * followSpeed;
  engine::Node& self = GetNode();
  self.SetPosition(engine::SlerpVector(self.Position(), goal, t));
}

}  // namespace VrellTemplate
