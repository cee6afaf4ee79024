// Rigidbody: makes its node (and the colliders on it and below it) a body.
// A dynamic body moves by `velocity` every physics step and is pushed out of
// solid static colliders, sliding along them; a kinematic body is moved by
// code or tweens and only takes part in trigger volumes. There is no gravity
// and no solver between bodies: game code owns the velocity.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class Rigidbody : public Component {
 public:
  Vec3 velocity{0};          // world units per second; game code sets it every physics step
  bool isKinematic = false;  // moved by its node's pose, never by velocity or solids
  // Solids whose top is no higher than this above the body's bottom (floors,
  // mats) do not block it.
  float stepOffset = 0.05f;

  Rigidbody() = default;
  explicit Rigidbody(bool kinematic) : isKinematic(kinematic) {}

  // Known to the physics (between its enable and disable steps).
  bool Registered() const { return registered_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics;
  bool registered_ = false;  // between its enable and disable steps
};

}  // namespace engine
