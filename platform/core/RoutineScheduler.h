// RoutineScheduler: runs the timed routines and delayed calls of one World.
// Waiting costs nothing per frame: timed waits sit in a timing wheel of short
// time buckets (far ones in a heap until they come near), frame waits in a list
// swapped once per frame. Slots and buckets are reused, so a wait allocates
// nothing in steady state.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler() { slots_.resize(1); }
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(const RoutineHandle& h);
  bool IsRunning(const RoutineHandle& h) const;
  void Invoke(Component& owner, std::function<void()> fn, float seconds);
  // Stops the routines and/or the delayed calls of a component.
  void StopAllOf(Component& owner, bool routines, bool calls);

  // Resumes what is due at `now` (frame phase 5).
  void Run(double now);
  void SetNow(double now) { now_ = now; }
  size_t RunningCount() const { return running_; }

  // Used by the awaiters.
  void ScheduleWait(uint32_t slot, float seconds);
  void ScheduleFrame(uint32_t slot);

 private:
  struct Slot {
    Routine::Handle coro;
    std::function<void()> call;
    Handle<Component> owner;
    uint32_t ownerIndex = 0;  // position in the owner's slot list, for O(1) removal
    uint32_t generation = 1;
    bool used = false;
    bool executing = false;
    bool stopRequested = false;
  };
  struct Timed {
    double wake;
    uint64_t order;  // keeps equal wake times in request order
    uint32_t slot;
    uint32_t generation;
  };
  static bool Later(const Timed& a, const Timed& b) {
    return a.wake != b.wake ? a.wake > b.wake : a.order > b.order;
  }
  static constexpr double kBucket = 1.0 / 240.0;  // seconds per wheel bucket
  static constexpr int64_t kWheel = 2048;         // buckets: about 8.5 s ahead
  int64_t BucketOf(double t) const { return static_cast<int64_t>(t / kBucket); }
  void Place(const Timed& t);
  uint32_t Acquire(Component& owner);
  void Free(uint32_t slot);
  void Resume(uint32_t slot);
  void PushTimed(uint32_t slot, double wake);

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<Timed> heap_;  // beyond the wheel
  std::vector<std::vector<Timed>> wheel_ = std::vector<std::vector<Timed>>(kWheel);
  std::vector<Timed> due_;
  int64_t wheelBucket_ = 0;  // first bucket not yet run
  std::vector<std::pair<uint32_t, uint32_t>> nextFrame_, thisFrame_;
  double now_ = 0;
  uint64_t order_ = 0;
  size_t running_ = 0;
};

}  // namespace engine
