#include "shell/DelayManager.h"

#include <utility>

#include "platform/core/Singleton.h"
#include "platform/core/World.h"

namespace VrellTemplate {

void DelayManager::OnCreate() {
  engine::RegisterPersistentSingleton(instance, *this);
}

void DelayManager::DelayWithDuration(float _duration, Action _onComplete) {
  duration = _duration;
  onCompleteWithDuration = std::move(_onComplete);
}

void DelayManager::DelayWithFrameCount(int32_t _frameCount, Action _onComplete) {
  frameCount = _frameCount;
  onCompleteWithFrameCount = std::move(_onComplete);
}

void DelayManager::CancelDuration() {
  onCompleteWithDuration = nullptr;
  duration = 0;
}

void DelayManager::CancelFrameCount() {
  onCompleteWithFrameCount = nullptr;
  frameCount = 0;
}

void DelayManager::CancelAll() {
  CancelDuration();
  CancelFrameCount();
}

// The slot is emptied before the action runs: the action may then request a
// new delay of its own kind (which is kept) or cancel, without destroying the
// function that is running.
void DelayManager::OnDurationEnd() {
  Action action = std::exchange(onCompleteWithDuration, nullptr);
  duration = 0;
  if (action) action();
}

void DelayManager::OnFrameCountEnd() {
  Action action = std::exchange(onCompleteWithFrameCount, nullptr);
  frameCount = 0;
  if (action) action();
}

void DelayManager::OnUpdate() {
  engine::Handle<DelayManager> self = Self<DelayManager>();
  if (onCompleteWithDuration) {
    duration -= GetWorld().GetTime().deltaTime;
    if (duration <= 0) OnDurationEnd();
  }
  if (!self) return;
  if (onCompleteWithFrameCount) {
    frameCount -= 1;
    if (frameCount <= 0) OnFrameCountEnd();
  }
}

}  // namespace VrellTemplate
