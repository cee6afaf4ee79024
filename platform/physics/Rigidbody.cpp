/*
 * Enters the body in its world's physics on enable and removes it on disable.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace engine {

void Rigidbody::OnEnable() {
  GetWorld().GetPhysics().Register(*this);
}

void Rigidbody::OnDisable() {
  GetWorld().GetPhysics().Unregister(*this);
}

}  // namespace engine
