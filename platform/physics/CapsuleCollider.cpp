/*
 * Turns the scaled height and radius into a segment's two ends.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Shape CapsuleCollider::WorldShape(const Pose& nodePose) const {
  const Vec3 s = glm::abs(nodePose.scale);
  const float along = vertical ? s.y : s.z;
  const float across = vertical ? std::max(s.x, s.z) : std::max(s.x, s.y);
  const float r = radius * across;
  // Height 2 and radius 0.5 at scale 1 give 0.5; the clamp stops short capsules from swapping
  // ends.
  const float halfSegment = std::max(0.0f, height * along * 0.5f - r);
  const Vec3 dir = nodePose.rotation * (vertical ? kUp : kForward);
  const Vec3 c = WorldCenter(nodePose);
  return Shape::Capsule(c - dir * halfSegment, c + dir * halfSegment, r);
}

}  // namespace engine
