// SphereCollider: a ball in the node's local space; under a non-uniform scale
// its radius follows the largest axis.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  SphereCollider() : Collider(Kind::Sphere) {}
  explicit SphereCollider(float r, const Vec3& c = Vec3(0), bool trigger = false)
      : Collider(Kind::Sphere) {
    radius = r;
    center = c;
    isTrigger = trigger;
  }

  Shape WorldShape(const Pose& nodePose) const override;
  Params ShapeParams() const final { return {center.x, center.y, center.z, radius, 0, 0, 0, 0}; }
};

}  // namespace engine
