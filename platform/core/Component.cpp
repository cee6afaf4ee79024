/*
 * Passes a component's requests to its World: enabling and destruction directly, routines and
 * delayed calls through the World's scheduler with the component as owner. The World is reached
 * through node_, so the component must be attached to a node first.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace engine {

Component::~Component() = default;

World& Component::GetWorld() const {
  return node_->GetWorld();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || IsDestroyed()) return;
  enabled_ = enabled;
  // Before creation only the flag changes.
  if (!created_) return;
  // Enabling under an inactive node just records the flag.
  if (enabled && node_->ActiveInHierarchy())
    GetWorld().EnableComponent(*this);
  else if (!enabled)
    GetWorld().DisableComponent(*this);
}

void Component::Destroy() {
  if (IsDestroyed()) return;
  GetWorld().QueueDestroy(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return GetWorld().routines_.Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  GetWorld().routines_.Stop(handle);
}

void Component::StopAllRoutines() {
  GetWorld().routines_.StopAllOf(*this, true, false);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  if (IsDestroyed()) return;
  GetWorld().routines_.Invoke(*this, std::move(fn), seconds);
}

void Component::CancelInvokes() {
  GetWorld().routines_.StopAllOf(*this, false, true);
}

}  // namespace engine
