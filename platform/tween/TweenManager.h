// TweenManager: runs every tween of a World (placeholder until the tween facility lands).
#pragma once

namespace engine {

class TweenManager {
 public:
  void Advance(float dt);  // frame phase 6
  void KillAll();          // without completing: no callbacks run
};

}  // namespace engine
