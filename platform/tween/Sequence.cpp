/*
 * Lays tweens, pauses and callbacks on a sequence's time line by passing them to the manager that
 * made the handle. Additions through a dead handle do nothing, and the same handle comes back
 * either way, so chains carry on.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenManager.h"

namespace engine {

Sequence Sequence::Append(Tween tween) const {
  if (TweenManager* m = Manager())
    m->AddToSequence(*this, TweenManager::Placement::Append, 0, tween);
  return *this;
}

Sequence Sequence::Join(Tween tween) const {
  if (TweenManager* m = Manager()) m->AddToSequence(*this, TweenManager::Placement::Join, 0, tween);
  return *this;
}

Sequence Sequence::Insert(float time, Tween tween) const {
  if (TweenManager* m = Manager())
    m->AddToSequence(*this, TweenManager::Placement::Insert, time, tween);
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (TweenManager* m = Manager()) {
    if (auto* s = m->Find(*this); s && !(s->flags & TweenManager::kStarted) && seconds > 0) {
      auto& c = m->ColdAt(index_);
      // A pause adds length but no item, and it leaves lastAppendStart alone, so a Join after it
      // still starts together with the last appended tween.
      c.seqDuration += seconds;
      s->duration = c.seqDuration;
    }
  }
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
  if (TweenManager* m = Manager())
    if (m->Find(*this)) m->AddCallback(*this, m->ColdAt(index_).seqDuration, std::move(fn));
  return *this;
}

Sequence Sequence::InsertCallback(float time, std::function<void()> fn) const {
  if (TweenManager* m = Manager()) m->AddCallback(*this, time, std::move(fn));
  return *this;
}

float Sequence::Duration() const {
  TweenManager* m = Manager();
  return m && m->Find(*this) ? m->ColdAt(index_).seqDuration : 0.0f;
}

}  // namespace engine
