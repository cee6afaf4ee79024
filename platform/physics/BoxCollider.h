// BoxCollider: an oriented box, `size` across in the node's local space,
// following the node's rotation and scale.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 size{1};

  BoxCollider() : Collider(Kind::Box) {}
  explicit BoxCollider(const Vec3& boxSize, const Vec3& boxCenter = Vec3(0), bool trigger = false)
      : Collider(Kind::Box) {
    size = boxSize;
    center = boxCenter;
    isTrigger = trigger;
  }

  Shape WorldShape(const Pose& nodePose) const override;
  Params ShapeParams() const final {
    return {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0};
  }
};

}  // namespace engine
