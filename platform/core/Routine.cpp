/*
 * Recycles coroutine frames through free lists by size and connects the two wait types to the
 * scheduler. An awaiter passes on only the slot number kept in the promise, so the scheduler must
 * fill that in before the first resume.
 */
#include "platform/core/Routine.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "platform/core/RoutineScheduler.h"

namespace engine {

namespace {
// Free lists by 64-byte size class: routine frames are reused, not reallocated.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 32;
struct FramePool {
  std::vector<void*> free[kClasses];
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};
FramePool& Pool() {
  static FramePool pool;
  return pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  // Rounds up to whole blocks: 100 bytes gives class 2, a 128-byte block. From 1985 bytes the
  // class reaches 32 and the pool is bypassed.
  const std::size_t cls = (size + kClass - 1) / kClass;
  if (cls < kClasses) {
    auto& list = Pool().free[cls];
    if (!list.empty()) {
      void* p = list.back();
      list.pop_back();
      return p;
    }
    return ::operator new(cls* kClass);
  }
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  // Must match the class computed in operator new, because a pooled block may next serve any size
  // of its class.
  const std::size_t cls = (size + kClass - 1) / kClass;
  if (cls < kClasses) {
    Pool().free[cls].push_back(p);
    return;
  }
  ::operator delete(p);
}

void Routine::promise_type::unhandled_exception() {
  std::terminate();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  if (p.scheduler) p.scheduler->ScheduleWait(p.slot, seconds);
}

void WaitForFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  if (p.scheduler) p.scheduler->ScheduleFrame(p.slot);
}

}  // namespace engine
