#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (Slot& s : slots_)
    if (s.coro) s.coro.destroy();
}

uint32_t RoutineScheduler::Acquire(Component& owner) {
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    i = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[i];
  s.used = true;
  s.executing = false;
  s.stopRequested = false;
  s.owner = Handle<Component>(owner);
  s.ownerIndex = static_cast<uint32_t>(owner.routineSlots_.size());
  owner.routineSlots_.push_back(i);
  ++running_;
  return i;
}

void RoutineScheduler::Free(uint32_t i) {
  Slot& s = slots_[i];
  if (!s.used) return;
  if (s.coro) {
    s.coro.destroy();
    s.coro = {};
  }
  s.call = nullptr;
  if (Component* c = s.owner.Get()) {
    auto& v = c->routineSlots_;
    if (s.ownerIndex < v.size() && v[s.ownerIndex] == i) {
      const uint32_t last = v.back();
      v[s.ownerIndex] = last;
      slots_[last].ownerIndex = s.ownerIndex;
      v.pop_back();
    }
  }
  s.owner.Reset();
  s.used = false;
  ++s.generation;
  free_.push_back(i);
  --running_;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (owner.IsDestroyed()) {
    h.destroy();
    return {};
  }
  const uint32_t i = Acquire(owner);
  Slot& s = slots_[i];
  s.coro = h;
  h.promise().scheduler = this;
  h.promise().slot = i;
  const RoutineHandle handle{i, s.generation};
  Resume(i);  // the first step runs inside the start call
  return handle;
}

void RoutineScheduler::Resume(uint32_t i) {
  Slot* s = &slots_[i];
  const uint32_t gen = s->generation;
  s->executing = true;
  Routine::Handle h = s->coro;
  h.resume();
  s = &slots_[i];  // the slot list may have grown meanwhile
  if (s->generation != gen) return;
  s->executing = false;
  if (s->stopRequested || h.done()) Free(i);
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
  if (!h || h.slot >= slots_.size()) return;
  Slot& s = slots_[h.slot];
  if (!s.used || s.generation != h.generation) return;
  if (s.executing)
    s.stopRequested = true;  // freed when it suspends
  else
    Free(h.slot);
}

bool RoutineScheduler::IsRunning(const RoutineHandle& h) const {
  if (!h || h.slot >= slots_.size()) return false;
  const Slot& s = slots_[h.slot];
  return s.used && s.generation == h.generation && !s.stopRequested;
}

void RoutineScheduler::Invoke(Component& owner, std::function<void()> fn, float seconds) {
  const uint32_t i = Acquire(owner);
  slots_[i].call = std::move(fn);
  PushTimed(i, now_ + std::max(0.0f, seconds));
}

void RoutineScheduler::StopAllOf(Component& owner, bool routines, bool calls) {
  const std::vector<uint32_t> mine = owner.routineSlots_;
  for (uint32_t i : mine) {
    Slot& s = slots_[i];
    if (!s.used) continue;
    const bool isCall = !s.coro;
    if ((isCall && calls) || (!isCall && routines)) Stop({i, s.generation});
  }
}

void RoutineScheduler::PushTimed(uint32_t slot, double wake) {
  Place({wake, order_++, slot, slots_[slot].generation});
}

void RoutineScheduler::Place(const Timed& t) {
  const int64_t b = std::max(BucketOf(t.wake), wheelBucket_);
  if (b - wheelBucket_ < kWheel) {
    wheel_[b % kWheel].push_back(t);
  } else {
    heap_.push_back(t);
    std::push_heap(heap_.begin(), heap_.end(), Later);
  }
}

void RoutineScheduler::ScheduleWait(uint32_t slot, float seconds) {
  if (seconds <= 1e-5f)  // zero or less (or too small to tell apart) means the next frame
    ScheduleFrame(slot);
  else
    PushTimed(slot, now_ + seconds);
}

void RoutineScheduler::ScheduleFrame(uint32_t slot) {
  nextFrame_.push_back({slot, slots_[slot].generation});
}

void RoutineScheduler::Run(double now) {
  now_ = now;
  // Frame waits first: they were requested in an earlier frame.
  thisFrame_.swap(nextFrame_);
  for (auto [slot, gen] : thisFrame_) {
    if (slot < slots_.size() && slots_[slot].used && slots_[slot].generation == gen) Resume(slot);
  }
  thisFrame_.clear();
  // A small tolerance so that n frames of 1/60 s meet a wait of n/60 s.
  const double dueTime = now + 1e-6;
  const int64_t last = BucketOf(dueTime);
  // Far waits that came within the wheel's reach move in first.
  while (!heap_.empty() && BucketOf(heap_.front().wake) - wheelBucket_ < kWheel) {
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    const Timed t = heap_.back();
    heap_.pop_back();
    Place(t);
  }
  // Collect what is due, in wake order; entries of the last bucket that are
  // not due yet stay.
  due_.clear();
  for (int64_t b = wheelBucket_; b <= last && b < wheelBucket_ + kWheel; ++b) {
    auto& bucket = wheel_[b % kWheel];
    if (b < last) {
      due_.insert(due_.end(), bucket.begin(), bucket.end());
      bucket.clear();
    } else {
      size_t keep = 0;
      for (const Timed& t : bucket) {
        if (t.wake <= dueTime)
          due_.push_back(t);
        else
          bucket[keep++] = t;
      }
      bucket.resize(keep);
    }
  }
  wheelBucket_ = std::max(wheelBucket_, last);
  if (due_.size() > 1)
    std::sort(due_.begin(), due_.end(), [](const Timed& a, const Timed& b) { return Later(b, a); });
  // Steps run below may schedule into the wheel; `due_` is ours until done.
  std::vector<Timed> due = std::move(due_);
  for (const Timed& t : due) {
    if (t.slot >= slots_.size()) continue;
    Slot& s = slots_[t.slot];
    if (!s.used || s.generation != t.generation) continue;
    if (s.coro) {
      Resume(t.slot);
    } else {
      std::function<void()> fn = std::move(s.call);
      Free(t.slot);
      if (fn) fn();
    }
  }
  due.clear();
  due_ = std::move(due);  // keep the capacity
}

}  // namespace engine
