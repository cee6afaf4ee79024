// Sequence: a tween made of tweens, intervals and callbacks laid out on one
// time line. An appended tween is taken over by the sequence (it no longer
// runs by itself; its own delay and finite loops count in its length, a
// for-ever tween counts one pass). Build it in the call that creates it,
// before its first frame; once it has started, further additions are ignored.
// Its target, for kill-by-target, is that of its first appended tween unless
// one was given. Loops of a sequence restart it (PingPong plays as Restart);
// the tweens inside keep the start values they captured on their first run.
#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  Sequence() = default;

  Sequence Append(Tween tween) const;              // after everything so far
  Sequence Join(Tween tween) const;                // alongside the last appended tween
  Sequence Insert(float time, Tween tween) const;  // at a time from the start
  Sequence AppendInterval(float seconds) const;    // a pause at the end
  Sequence AppendCallback(std::function<void()> fn) const;
  // Callbacks at the same time run in insertion order (two at 0 run on the first frame).
  Sequence InsertCallback(float time, std::function<void()> fn) const;

  float Duration() const;  // one pass, seconds

 private:
  friend class TweenManager;
  Sequence(uint32_t index, uint32_t generation, uint32_t manager)
      : Tween(index, generation, manager) {}
};

}  // namespace engine
