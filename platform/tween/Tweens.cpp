/*
 * Turns the calls game code makes into records of a TweenManager, and holds no state of its own.
 * Each maker picks a manager, packs its goal into the four lanes that the manager's records share,
 * and hands back the handle it gets. Calls about a node or a component go to the manager of that
 * object's World, while calls without a target go to the current World's. The calls that kill,
 * complete or count find the manager in the same way and leave the work to it.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Component.h"

namespace engine {

static TweenManager& Of(Node& node) {
  return node.GetWorld().GetTweens();
}

// Null when no World is current. The makers without a target then return an empty handle, and
// KillAll does nothing.
TweenManager* Tweens::Current() {
  World* w = World::Current();
  return w ? &w->GetTweens() : nullptr;
}

// Asks the object itself first, so a tween on a node or a component joins its own World's manager
// even while another World is current.
World& Tweens::WorldOf(Object& target) {
  if (auto* n = dynamic_cast<Node*>(&target)) return n->GetWorld();
  if (auto* c = dynamic_cast<Component*>(&target)) return c->GetWorld();
  return *World::Current();
}

Tween Tweens::Move(Node& node, const Vec3& p, float duration) {
  return Of(node).CreateNode(TweenManager::Kind::Move, node, Vec4(p, 0), duration);
}

Tween Tweens::LocalMove(Node& node, const Vec3& p, float duration) {
  return Of(node).CreateNode(TweenManager::Kind::LocalMove, node, Vec4(p, 0), duration);
}

// The goal travels in the first lane whichever axis is meant: axis 2 with value 5 is passed as (5,
// 0, 0, 0) and a separate axis of 2.
Tween Tweens::MoveAxis(Node& node, int axis, float value, float duration) {
  return Of(node).CreateNode(TweenManager::Kind::MoveAxis, node, Vec4(value, 0, 0, 0), duration,
                             static_cast<uint8_t>(axis));
}

Tween Tweens::LocalMoveAxis(Node& node, int axis, float value, float duration) {
  return Of(node).CreateNode(TweenManager::Kind::LocalMoveAxis, node, Vec4(value, 0, 0, 0),
                             duration, static_cast<uint8_t>(axis));
}

Tween Tweens::Rotate(Node& node, const Vec3& euler, float duration, RotateMode mode) {
  // Full keeps the goal as three angles. A quaternion holds only an orientation, in which a whole
  // turn equals no turn, so extra turns would be lost on the other branch.
  if (mode == RotateMode::Full)
    return Of(node).CreateNode(TweenManager::Kind::RotateEuler, node, Vec4(euler, 0), duration);
  return Rotate(node, QuatFromEuler(euler), duration);
}

Tween Tweens::Rotate(Node& node, const Quat& q, float duration) {
  // A rotation needs all four lanes, unlike the positions and scales, which pass 0 in the last.
  return Of(node).CreateNode(TweenManager::Kind::Rotate, node, Pack(q), duration);
}

Tween Tweens::LocalRotate(Node& node, const Vec3& euler, float duration, RotateMode mode) {
  if (mode == RotateMode::Full)
    return Of(node).CreateNode(TweenManager::Kind::LocalRotateEuler, node, Vec4(euler, 0),
                               duration);
  return LocalRotate(node, QuatFromEuler(euler), duration);
}

Tween Tweens::LocalRotate(Node& node, const Quat& q, float duration) {
  return Of(node).CreateNode(TweenManager::Kind::LocalRotate, node, Pack(q), duration);
}

Tween Tweens::LookAt(Node& node, const Vec3& point, float duration, const Vec3& up) {
  TweenManager& m = Of(node);
  Tween t = m.CreateNode(TweenManager::Kind::LookAt, node, Vec4(point, 0), duration);
  // The up vector has no place in the goal's lanes, so it goes into the cold record of the slot
  // just made, replacing the default of (0, 1, 0).
  m.ColdAt(t.index_).up = up;
  return t;
}

Tween Tweens::Scale(Node& node, const Vec3& s, float duration) {
  return Of(node).CreateNode(TweenManager::Kind::Scale, node, Vec4(s, 0), duration);
}

Tween Tweens::Path(Node& node, std::span<const Vec3> waypoints, float duration, PathType type) {
  return Of(node).CreatePath(TweenManager::Kind::Path, node, waypoints, duration, type);
}

Tween Tweens::LocalPath(Node& node, std::span<const Vec3> waypoints, float duration,
                        PathType type) {
  return Of(node).CreatePath(TweenManager::Kind::LocalPath, node, waypoints, duration, type);
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
  TweenManager* m = Current();
  return m ? m->CreateFloat({}, from, to, duration, std::move(onValue)) : Tween();
}

Tween Tweens::Float(Object& target, float from, float to, float duration,
                    std::function<void(float)> onValue) {
  return WorldOf(target).GetTweens().CreateFloat(target.Id(), from, to, duration,
                                                 std::move(onValue));
}

Sequence Tweens::NewSequence() {
  TweenManager* m = Current();
  return m ? m->CreateSequence({}) : Sequence();
}

Sequence Tweens::NewSequence(Object& target) {
  return WorldOf(target).GetTweens().CreateSequence(target.Id());
}

// Nodes and components know their World; anything else goes to the current one.
World* Tweens::WorldOf(const Object& target) {
  // Takes a const target and returns a pointer, so the kill, complete and count calls below
  // resolve to this overload. On null they do nothing or return 0.
  if (auto* n = dynamic_cast<const Node*>(&target)) return &n->GetWorld();
  if (auto* c = dynamic_cast<const Component*>(&target)) return &c->GetWorld();
  return World::Current();
}

void Tweens::Kill(const Object& target, bool complete) {
  if (World* w = WorldOf(target)) w->GetTweens().Kill(target, complete);
}

void Tweens::Complete(const Object& target, bool withCallbacks) {
  if (World* w = WorldOf(target)) w->GetTweens().Complete(target, withCallbacks);
}

int Tweens::CountOn(const Object& target) {
  World* w = WorldOf(target);
  return w ? w->GetTweens().CountOn(target) : 0;
}

void Tweens::KillExact(const Object& target, bool complete) {
  if (World* w = WorldOf(target)) w->GetTweens().KillExact(target, complete);
}

void Tweens::CompleteExact(const Object& target, bool withCallbacks) {
  if (World* w = WorldOf(target)) w->GetTweens().CompleteExact(target, withCallbacks);
}

int Tweens::CountExact(const Object& target) {
  World* w = WorldOf(target);
  return w ? w->GetTweens().CountExact(target) : 0;
}

void Tweens::KillAll() {
  // Reaches only the current World's manager; tweens in other Worlds run on.
  if (TweenManager* m = Current()) m->KillAll();
}

}  // namespace engine
