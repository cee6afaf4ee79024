// CapsuleCollider: a capsule `height` long end to end (caps included) with
// `radius`, along the node's local Y axis when `vertical`, else along its
// local Z (forward) axis. The radius follows the larger of the two other
// scale axes; a height below twice the radius makes it a ball.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  bool vertical = true;

  CapsuleCollider() : Collider(Kind::Capsule) {}
  CapsuleCollider(float r, float h, const Vec3& c = Vec3(0), bool trigger = false)
      : Collider(Kind::Capsule) {
    radius = r;
    height = h;
    center = c;
    isTrigger = trigger;
  }

  Shape WorldShape(const Pose& nodePose) const override;
  Params ShapeParams() const final {
    return {center.x, center.y, center.z, radius, height, vertical ? 1.0f : 0.0f, 0, 0};
  }
};

}  // namespace engine
