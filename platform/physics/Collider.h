// Collider: the base of the shapes a node takes up for the physics. A trigger
// collider is a volume that reports nodes entering and leaving it; a solid one
// without a body blocks moving bodies. Which body a collider belongs to: the
// nearest enabled Rigidbody on its node or an ancestor (none: it is static).
// Registration follows the component's enable/disable steps.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/Shape.h"

namespace engine {

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0};  // in the node's local space

  // The shape at a given world pose of the node (scale included).
  virtual Shape WorldShape(const Pose& nodePose) const = 0;
  // The shape at the node's current world pose.
  Shape CurrentShape() const;
  // The numbers the shape is built from besides the pose; the physics rebuilds a
  // shape only when these or a pose on the way to the root changed.
  using Params = std::array<float, 8>;
  virtual Params ShapeParams() const = 0;

  // The node's world pose without shear, as the physics sees it.
  static Pose WorldPoseOf(const Node& node);

  // Known to the physics (between its enable and disable steps).
  bool Registered() const { return registered_; }

 protected:
  // The kinds the physics reads the numbers of without a virtual call; their
  // ShapeParams are final.
  enum class Kind : uint8_t { Other, Box, Sphere, Capsule };
  Collider() = default;
  explicit Collider(Kind kind) : kind_(kind) {}

  void OnEnable() override;
  void OnDisable() override;
  Vec3 WorldCenter(const Pose& nodePose) const {
    return nodePose.position + nodePose.rotation * (nodePose.scale * center);
  }

 private:
  friend class Physics;
  bool registered_ = false;  // between its enable and disable steps
  Kind kind_ = Kind::Other;
};

}  // namespace engine
