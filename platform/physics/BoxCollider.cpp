/*
 * Places the box by half its scaled size: 2 at scale 3 gives 3.
 */
#include "platform/physics/BoxCollider.h"

namespace engine {

Shape BoxCollider::WorldShape(const Pose& nodePose) const {
  return Shape::Box(WorldCenter(nodePose), nodePose.rotation, nodePose.scale * size * 0.5f);
}

}  // namespace engine
