/*
 * Turns each call on a handle into a change of the slot it names. A call first finds the manager
 * by its id, then the slot through Find, which checks the generation; if either is gone the call
 * does nothing. Options write straight into the slot's records, while Kill and Complete go through
 * the manager, which has lists and children to keep in step.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/tween/TweenManager.h"

namespace engine {

TweenManager* Tween::Manager() const {
  return TweenManager::FromId(manager_);
}

Tween Tween::SetEase(Ease ease) const {
  if (TweenManager* m = Manager())
    if (auto* s = m->Find(*this)) s->ease = ease;
  return *this;
}

// Ignored after the start, since Advance counts the delay down only before it. A negative delay
// becomes 0.
Tween Tween::SetDelay(float seconds) const {
  if (TweenManager* m = Manager())
    if (auto* s = m->Find(*this); s && !(s->flags & TweenManager::kStarted))
      m->ExtraAt(index_).delay = std::max(0.0f, seconds);
  return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
  if (TweenManager* m = Manager()) {
    if (auto* s = m->Find(*this)) {
      // The field has 16 bits: -5 is stored as -1 (for ever), 0 as 1, and 40000 as 32767.
      s->loops = static_cast<int16_t>(count < 0 ? -1 : std::clamp(count, 1, 32767));
      if (type == LoopType::PingPong)
        s->flags |= TweenManager::kPingPong;
      else
        s->flags &= static_cast<uint8_t>(~TweenManager::kPingPong);
    }
  }
  return *this;
}

Tween Tween::SetLookAhead(float fraction) const {
  if (TweenManager* m = Manager())
    if (m->Find(*this)) m->ColdAt(index_).lookAhead = std::clamp(fraction, 0.0f, 1.0f);
  return *this;
}

Tween Tween::OnStart(std::function<void()> fn) const {
  if (TweenManager* m = Manager())
    if (m->Find(*this)) m->ColdAt(index_).onStart = std::move(fn);
  return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
  if (TweenManager* m = Manager()) {
    if (auto* s = m->Find(*this)) {
      // The flag mirrors whether a callback is set, so the frame loop can tell from the slot
      // alone. Both must change together, and an empty function clears the flag.
      if (fn)
        s->flags |= TweenManager::kHasUpdate;
      else
        s->flags &= static_cast<uint8_t>(~TweenManager::kHasUpdate);
      m->ColdAt(index_).onUpdate = std::move(fn);
    }
  }
  return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
  if (TweenManager* m = Manager())
    if (m->Find(*this)) m->ColdAt(index_).onComplete = std::move(fn);
  return *this;
}

Tween Tween::OnWaypoint(std::function<void(int)> fn) const {
  if (TweenManager* m = Manager())
    if (m->Find(*this)) m->ColdAt(index_).onWaypoint = std::move(fn);
  return *this;
}

void Tween::Pause() const {
  if (TweenManager* m = Manager())
    if (auto* s = m->Find(*this)) s->flags |= TweenManager::kPaused;
}

void Tween::Play() const {
  if (TweenManager* m = Manager())
    if (auto* s = m->Find(*this)) s->flags &= static_cast<uint8_t>(~TweenManager::kPaused);
}

void Tween::TogglePause() const {
  if (TweenManager* m = Manager())
    if (auto* s = m->Find(*this)) s->flags ^= TweenManager::kPaused;
}

// KillSlot changes the generation at once, so this handle and its copies read as inactive right
// after the call.
void Tween::Kill() const {
  if (TweenManager* m = Manager())
    if (m->Find(*this)) m->KillSlot(index_);
}

void Tween::Complete(bool withCallbacks) const {
  if (TweenManager* m = Manager())
    if (m->Find(*this)) m->CompleteSlot(index_, withCallbacks);
}

bool Tween::IsActive() const {
  const TweenManager* m = Manager();
  return m && m->Find(*this);
}

bool Tween::IsPlaying() const {
  const TweenManager* m = Manager();
  const auto* s = m ? m->Find(*this) : nullptr;
  return s && !(s->flags & TweenManager::kPaused);
}

}  // namespace engine
