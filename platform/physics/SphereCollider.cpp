/*
 * Builds the world sphere; mirrored scales count by size, so (-3, 1, 2) triples the radius.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Shape SphereCollider::WorldShape(const Pose& nodePose) const {
  const Vec3 s = glm::abs(nodePose.scale);
  return Shape::Sphere(WorldCenter(nodePose), radius * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
