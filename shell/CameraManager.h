// CameraManager: the scene singleton on the game camera's node. Every physics
// step it brings the camera toward a fixed world offset above and behind its
// target (the player character) by a spherical blend of the two positions;
// the camera's rotation is left as the scene set it. The scene's framing may
// bound the goal, so the camera stops short near the hall's walls.
#pragma once

#include <algorithm>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"

namespace VrellTemplate {

class CameraManager : public engine::Component {
 public:
  engine::Handle<engine::Camera> cam;            // the camera on this node, taken at creation
  engine::Handle<engine::Node> secondaryCamera;  // set in the scene; unused
  static inline engine::Handle<CameraManager> instance;

  float height = 10;      // above the target, along world up
  float distance = 10;    // behind the target, along world -Z
  float followSpeed = 5;  // per second: a 0.02 s step blends a tenth of the way
  engine::Handle<engine::Node> target;
  // Bounds on the goal's x and its least z, set by the scene's framing
  // (none by default).
  float minX = -std::numeric_limits<float>::infinity();
  float maxX = std::numeric_limits<float>::infinity();
  float minZ = -std::numeric_limits<float>::infinity();

  // Where the camera settles for a target at `p`.
  engine::Vec3 Goal(const engine::Vec3& p) const {
    return {std::clamp(p.x, minX, maxX), p.y + height, std::max(p.z - distance, minZ)};
  }

 protected:
  void OnCreate() override;
  void OnFixedUpdate() override;
};

}  // namespace VrellTemplate
