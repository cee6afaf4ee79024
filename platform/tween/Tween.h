// Tween: a value handle naming one running tween (or sequence) of the World's
// TweenManager. It is a slot index plus a generation, so it reads as inactive
// the moment its tween completes or is killed, and every call on an empty or
// finished handle does nothing. Copy it freely; keep it in a field to pause,
// kill or complete the tween later. Options chain:
//   Tweens::Move(node, p, 0.5f).SetEase(Ease::OutBack).OnComplete([h] { ... });
// A handle acts on the TweenManager that made it, whichever World is current;
// once that manager is gone the handle reads as inactive.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace engine {

class TweenManager;
class Tweens;

// How a tween with several passes repeats: from its start each pass, or
// alternately forward and backward (the backward pass runs the curve in reverse).
enum class LoopType : uint8_t { Restart, PingPong };

// Rotation tweens: the shortest way to the target rotation, or by the full
// Euler angle given (−360 about Z turns one whole turn).
enum class RotateMode : uint8_t { Shortest, Full };

// Path tweens: straight segments or a Catmull-Rom curve through the waypoints.
enum class PathType : uint8_t { Linear, CatmullRom };

class Tween {
 public:
  Tween() = default;

  // --- options; each returns this handle, so they chain ---
  Tween SetEase(Ease ease) const;
  Tween SetDelay(float seconds) const;  // wait before starting; only before it has started
  // `count` passes in all (1 plays once), or -1 for ever.
  Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
  // Paths: turn the node to look at the point this fraction of the path ahead (e.g. 0.05).
  Tween SetLookAhead(float fraction) const;
  Tween OnStart(std::function<void()> fn) const;     // once, when the delay is over
  Tween OnUpdate(std::function<void()> fn) const;    // after every step that moved the value
  Tween OnComplete(std::function<void()> fn) const;  // once, after the last pass
  // Paths: the index into the given waypoints of each waypoint reached, on
  // forward passes, in order, once per arrival. A waypoint the node reaches
  // without moving is no arrival of its own: a first waypoint where the path
  // starts is told at the tween's first step and not again when a later pass
  // starts over there (a closed loop tells its last waypoint instead); one on
  // the spot of the waypoint before it is not told. Several waypoints passed in
  // one long step are told in order in that step.
  Tween OnWaypoint(std::function<void(int)> fn) const;

  // --- controls; safe from inside the tween's own callbacks ---
  void Pause() const;
  void Play() const;
  void TogglePause() const;
  void Kill() const;  // stops where it is; no callbacks
  // Jumps to the end of its last pass (of the current pass when looping for
  // ever) and ends it; with callbacks, the start, update and completion
  // callbacks that have not run yet run now.
  void Complete(bool withCallbacks = true) const;

  bool IsActive() const;   // still running or paused
  bool IsPlaying() const;  // active and not paused
  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween&) const = default;

 protected:
  friend class TweenManager;
  friend class Tweens;
  Tween(uint32_t index, uint32_t generation, uint32_t manager)
      : index_(index), generation_(generation), manager_(manager) {}
  TweenManager* Manager() const;

  uint32_t index_ = 0;
  uint32_t generation_ = 0;
  uint32_t manager_ = 0;  // TweenManager::Id of the one that made it
};

}  // namespace engine
