/*
 * Composes a node's world pose from its ancestors and ties physics registration to the component's
 * enable and disable steps.
 */
#include "platform/physics/Collider.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace engine {

Pose Collider::WorldPoseOf(const Node& node) {
  Pose p{node.LocalPosition(), node.LocalRotation(), node.LocalScale()};
  for (const Node* a = node.Parent(); a; a = a->Parent()) {
    // Each parent scales, rotates, then shifts the result so far, so the walk must run from the
    // nearest parent to the root.
    p.position = a->LocalRotation() * (a->LocalScale() * p.position) + a->LocalPosition();
    p.rotation = a->LocalRotation() * p.rotation;
    p.scale = a->LocalScale() * p.scale;
  }
  return p;
}

Shape Collider::CurrentShape() const {
  return WorldShape(WorldPoseOf(GetNode()));
}

void Collider::OnEnable() {
  GetWorld().GetPhysics().Register(*this);
}

void Collider::OnDisable() {
  GetWorld().GetPhysics().Unregister(*this);
}

}  // namespace engine
