// Component: behaviour attached to a Node. The World calls its steps in the
// order of the frame: at creation, when enabled, when first enabled, per frame,
// per physics step, on trigger enter/leave, on disable and on destroy.
// A component owns its timed routines and delayed calls; they die with it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"

namespace engine {

class World;

class Component : public Object {
 public:
  ~Component() override;

  Node& GetNode() const { return *node_; }
  World& GetWorld() const;
  // A handle to this component as its own type.
  template <class T>
  Handle<T> Self() {
    return Handle<T>(static_cast<T*>(this));
  }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && node_->ActiveInHierarchy();
  }
  bool HasStarted() const { return started_; }

  // Deferred destruction of this component only; its node stays.
  void Destroy();

  // --- timed routines ---
  // Starts a routine; its first step runs inside this call.
  RoutineHandle StartRoutine(Routine routine);
  // Stops the routine the handle names, if it still runs. The handle keeps its value.
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // --- delayed calls ---
  // Calls `fn` after `seconds`, unless this component dies first.
  void Invoke(std::function<void()> fn, float seconds);
  void CancelInvokes();

 protected:
  Component() = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The plain steps mark the component as one without them, so that the
  // per-frame and per-step walks pass it by from then on.
  virtual void OnUpdate() { noUpdate_ = true; }
  virtual void OnFixedUpdate() { noFixedUpdate_ = true; }
  virtual void OnTriggerEnter(Node& /*other*/) {}
  virtual void OnTriggerExit(Node& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class Node;
  friend class RoutineScheduler;

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool inStartQueue_ = false;
  bool noUpdate_ = false;       // OnUpdate is the plain one
  bool noFixedUpdate_ = false;  // OnFixedUpdate is the plain one
  size_t listIndex_ = 0;        // slot in the World's component list
  size_t updateSlot_ = 0;       // slot in its list of per-frame steps
  size_t fixedSlot_ = 0;        // slot in its list of physics steps
  std::vector<uint32_t> routineSlots_;
};

}  // namespace engine
