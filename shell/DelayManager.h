// DelayManager: a persistent singleton with two one-shot slots, one that runs
// an action after a number of seconds and one after a number of frames. A new
// request replaces the pending one of its kind; the two kinds are independent.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace VrellTemplate {

class DelayManager : public engine::Component {
 public:
  using Action = std::function<void()>;
  static inline engine::Handle<DelayManager> instance;

  // Runs `_onComplete` once `_duration` seconds of frames have passed (0 or less: next frame step).
  void DelayWithDuration(float _duration, Action _onComplete);
  void Delay(float _duration, Action _onComplete) {
    DelayWithDuration(_duration, std::move(_onComplete));
  }
  // Runs `_onComplete` at the n-th frame step after the request (0 or less: the first).
  void DelayWithFrameCount(int32_t _frameCount, Action _onComplete);
  void Delay(int32_t _frameCount, Action _onComplete) {
    DelayWithFrameCount(_frameCount, std::move(_onComplete));
  }
  void CancelDuration();
  void CancelFrameCount();
  void CancelAll();
  // Runs the pending action of that kind now, if any, and empties its slot.
  void OnDurationEnd();
  void OnFrameCountEnd();

  bool HasPendingDuration() const { return static_cast<bool>(onCompleteWithDuration); }
  bool HasPendingFrameCount() const { return static_cast<bool>(onCompleteWithFrameCount); }

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  Action onCompleteWithDuration;
  Action onCompleteWithFrameCount;
  float duration = 0;
  int32_t frameCount = 0;
};

}  // namespace VrellTemplate
