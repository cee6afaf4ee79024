// Tweens: the one-line way to animate. Each helper starts a tween in the
// target's World and returns its handle for options and controls:
//   Tweens::Move(node, spot, 0.4f).SetEase(Ease::Linear).OnComplete([h] { h->Destroy(); });
//   Tweens::Rotate(gear, {0, 0, -360}, 0.3f, RotateMode::Full);
//   Tweens::Path(note, {a, m, s}, 0.4f, PathType::CatmullRom);
//   Tweens::Float(0, 250, 1, [h](float v) { ... });
// Every tween starts from the target's value when its delay ends, uses the
// out-quad curve unless another is set, plays one pass, and takes its first
// step in the frame it was made (the next frame when made inside a callback).
//
// Other layers add their own shortcuts with To (see below) without touching
// this class; a shortcut is one function returning To(...).
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace engine {

class Tweens {
 public:
  // --- node position ---
  static Tween Move(Node& node, const Vec3& worldPosition, float duration);
  static Tween LocalMove(Node& node, const Vec3& localPosition, float duration);
  // One axis of the position; the other two stay as they are each frame.
  static Tween MoveX(Node& node, float x, float duration) { return MoveAxis(node, 0, x, duration); }
  static Tween MoveY(Node& node, float y, float duration) { return MoveAxis(node, 1, y, duration); }
  static Tween MoveZ(Node& node, float z, float duration) { return MoveAxis(node, 2, z, duration); }
  static Tween LocalMoveX(Node& n, float x, float d) { return LocalMoveAxis(n, 0, x, d); }
  static Tween LocalMoveY(Node& n, float y, float d) { return LocalMoveAxis(n, 1, y, d); }
  static Tween LocalMoveZ(Node& n, float z, float d) { return LocalMoveAxis(n, 2, z, d); }

  // --- node rotation (Euler degrees, applied Z, X, Y) ---
  static Tween Rotate(Node& node, const Vec3& worldEuler, float duration,
                      RotateMode mode = RotateMode::Shortest);
  static Tween Rotate(Node& node, const Quat& worldRotation, float duration);
  static Tween LocalRotate(Node& node, const Vec3& localEuler, float duration,
                           RotateMode mode = RotateMode::Shortest);
  static Tween LocalRotate(Node& node, const Quat& localRotation, float duration);
  // Turns the node to face a world point (the point as it is when the turn starts).
  static Tween LookAt(Node& node, const Vec3& worldPoint, float duration, const Vec3& up = kUp);

  // --- node scale ---
  static Tween Scale(Node& node, const Vec3& localScale, float duration);
  static Tween Scale(Node& node, float uniform, float duration) {
    return Scale(node, Vec3(uniform), duration);
  }

  // --- paths: from where the node is when it starts, through the waypoints ---
  // Constant speed along the path (an arc-length table of 10 samples per
  // segment). Options: SetLookAhead, OnWaypoint. A repeated point (a
  // zero-length segment) is fine.
  static Tween Path(Node& node, std::span<const Vec3> worldWaypoints, float duration,
                    PathType type = PathType::Linear);
  static Tween Path(Node& node, std::initializer_list<Vec3> worldWaypoints, float duration,
                    PathType type = PathType::Linear) {
    return Path(node, std::span<const Vec3>(worldWaypoints.begin(), worldWaypoints.size()),
                duration, type);
  }
  static Tween LocalPath(Node& node, std::span<const Vec3> localWaypoints, float duration,
                         PathType type = PathType::Linear);
  static Tween LocalPath(Node& node, std::initializer_list<Vec3> localWaypoints, float duration,
                         PathType type = PathType::Linear) {
    return LocalPath(node, std::span<const Vec3>(localWaypoints.begin(), localWaypoints.size()),
                     duration, type);
  }

  // --- plain numbers ---
  // `onValue` gets the value every step (even when completed without callbacks).
  // Unbound: lives until it ends or is killed. Bound: dies with `target` too.
  static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
  static Tween Float(Object& target, float from, float to, float duration,
                     std::function<void(float)> onValue);

  // --- any value of a target: the extension point for other layers ---
  // T is float, Vec2, Vec3, Vec4 or Quat (quaternions turn the shortest way).
  // `get(C&) -> T` reads the start value when the tween starts; `set(C&, T)`
  // writes each step. Both get the live target itself, so they need no
  // captures (and a tween on a destroyed target never calls them); C is the
  // target's own type (a component or a node). Kill and Complete by target
  // see these tweens like any other. Example, the alpha of a canvas group:
  //   Tweens::To(group, [](CanvasGroup& g) { return g.Alpha(); },
  //              [](CanvasGroup& g, float a) { g.SetAlpha(a); }, 0.0f, 0.5f);
  template <class T, class C, class Get, class Set>
  static Tween To(C& target, Get get, Set set, const T& end, float duration);

  // --- sequences ---
  static Sequence NewSequence();
  static Sequence NewSequence(Object& target);

  // --- by target, and all ---
  // Every tween on `target`, in the target's World: for a node, those on the
  // node and on its components (a panel's scale and its alpha, one call).
  static void Kill(const Object& target, bool complete = false);
  static void Complete(const Object& target, bool withCallbacks = true);
  static int CountOn(const Object& target);
  // Only the tweens whose target is exactly `target` (a node's own tweens).
  static void KillExact(const Object& target, bool complete = false);
  static void CompleteExact(const Object& target, bool withCallbacks = true);
  static int CountExact(const Object& target);
  static void KillAll();  // no callbacks (the scene restart)

 private:
  static Tween MoveAxis(Node& node, int axis, float value, float duration);
  static Tween LocalMoveAxis(Node& node, int axis, float value, float duration);
  static TweenManager* Current();

  template <class T>
  static constexpr TweenManager::ValueKind KindOf() {
    if constexpr (std::is_same_v<T, float>)
      return TweenManager::ValueKind::Float;
    else if constexpr (std::is_same_v<T, Vec2>)
      return TweenManager::ValueKind::Vec2;
    else if constexpr (std::is_same_v<T, Vec3>)
      return TweenManager::ValueKind::Vec3;
    else if constexpr (std::is_same_v<T, Vec4>)
      return TweenManager::ValueKind::Vec4;
    else if constexpr (std::is_same_v<T, Quat>)
      return TweenManager::ValueKind::Quat;
    else
      static_assert(sizeof(T) == 0, "To tweens float, Vec2, Vec3, Vec4 or Quat");
  }
  template <class T>
  static Vec4 Pack(const T& v) {
    if constexpr (std::is_same_v<T, float>)
      return Vec4(v, 0, 0, 0);
    else if constexpr (std::is_same_v<T, Vec2>)
      return Vec4(v, 0, 0);
    else if constexpr (std::is_same_v<T, Vec3>)
      return Vec4(v, 0);
    else if constexpr (std::is_same_v<T, Vec4>)
      return v;
    else
      return Vec4(v.x, v.y, v.z, v.w);
  }
  template <class T>
  static T Unpack(const Vec4& v) {
    if constexpr (std::is_same_v<T, float>)
      return v.x;
    else if constexpr (std::is_same_v<T, Vec2>)
      return Vec2(v);
    else if constexpr (std::is_same_v<T, Vec3>)
      return Vec3(v);
    else if constexpr (std::is_same_v<T, Vec4>)
      return v;
    else
      return Quat(v.w, v.x, v.y, v.z);
  }
  static World& WorldOf(Object& target);
  static World* WorldOf(const Object& target);
};

template <class T, class C, class Get, class Set>
Tween Tweens::To(C& target, Get get, Set set, const T& end, float duration) {
  static_assert(std::is_base_of_v<Object, C>, "the target of a tween is a node or a component");
  constexpr TweenManager::ValueKind kind = KindOf<T>();
  return WorldOf(target).GetTweens().CreateValue(
      target, kind, Pack<T>(end), duration,
      [get](Object& o) { return Pack<T>(static_cast<T>(get(static_cast<C&>(o)))); },
      [set](Object& o, const Vec4& v) { set(static_cast<C&>(o), Unpack<T>(v)); });
}

}  // namespace engine
