/*
 * Keeps tweens in numbered slots spread over parallel chunked arrays and moves them forward by a
 * frame's time. A handle reaches its slot only while index, generation and manager id all match.
 * Advance walks the active list, steps runs of plain node tweens in blocks and sends the rest
 * through Begin, StepTween or StepSequence, which end in Render. A sequence drives its children
 * from its own clock. Ending a tween only marks its slot; Reclaim recycles it later, once neither
 * a frame nor a callback is running, so slots and callbacks stay readable until then.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace engine {

namespace {

// Float steps of 1/60 s do not add up exactly; this keeps a 0.5-s tween at 30 frames.
constexpr float kEps = 1e-5f;

// Generations are unique in the process, so a handle kept from another World
// (or an earlier one) can never name a tween of this one.
uint32_t NextGeneration() {
  // Zero is skipped when the counter wraps, because an empty handle carries generation 0: after
  // 4294967295 the next value is 1.
  static uint32_t next = 0;
  if (++next == 0) ++next;
  return next;
}

// The live managers, so that a handle reaches the one that made it whichever
// World is current. Main thread only, and only a few at a time.
struct Registry {
  // An entry is added by the constructor and removed by the destructor, so a pointer found here
  // belongs to a manager that still exists.
  std::vector<std::pair<uint32_t, TweenManager*>> live;
  // The last id given out. It is raised before use, so the first manager gets 1 and 0 stays free
  // for empty handles.
  uint32_t next = 0;
};
// A function-local static is built on first use, so a manager constructed during static
// initialisation still finds a ready registry.
Registry& Managers() {
  static Registry r;
  return r;
}

// Stores the quaternion as x, y, z, w. AsQuat is the exact inverse and has to reorder, since the
// Quat constructor takes w first; the two must change together.
Vec4 Pack(const Quat& q) {
  return Vec4(q.x, q.y, q.z, q.w);
}
Quat AsQuat(const Vec4& v) {
  return Quat(v.w, v.x, v.y, v.z);
}
// The cast is unchecked. It holds because the kinds that use it are created from a Node&, and it
// needs a target that has already been resolved and is not null.
Node& AsNode(Object* o) {
  return *static_cast<Node*>(o);
}

}  // namespace

// The four arrays start with one chunk each and grow together in Create, so a single index
// addresses the same tween in all of them.
TweenManager::TweenManager() : id_(++Managers().next) {
  Managers().live.push_back({id_, this});
  static_assert(sizeof(Slot) == 48, "four running tweens in three cache lines");
  hot_.push_back(std::make_unique<Slot[]>(kChunkSize));
  extra_.push_back(std::make_unique<Extra[]>(kChunkSize));
  cold_.push_back(std::make_unique<Cold[]>(kChunkSize));
  floats_.push_back(std::make_unique<std::function<void(float)>[]>(kChunkSize));
  capacity_ = 1;  // slot 0 means none
}

TweenManager::~TweenManager() {
  std::erase_if(Managers().live, [this](const auto& e) { return e.second == this; });
}

// A linear search through the live managers. The result is null for id 0 and for a manager that
// has been destroyed, which is how an old handle comes to read as inactive.
TweenManager* TweenManager::FromId(uint32_t id) {
  if (id == 0) return nullptr;
  for (const auto& [key, manager] : Managers().live)
    if (key == id) return manager;
  return nullptr;
}

// ---------------------------------------------------------------- slots

TweenManager::Slot* TweenManager::Find(const Tween& t) {
  // The index is checked against capacity_ before its generation is read, since a handle made by
  // another manager may carry an index this one has never allocated. The manager id is compared
  // too, because equal indices exist in several managers.
  if (t.index_ == 0 || t.index_ >= capacity_ || t.manager_ != id_) return nullptr;
  return GenerationOf(t.index_) == t.generation_ ? &At(t.index_) : nullptr;
}

const TweenManager::Slot* TweenManager::Find(const Tween& t) const {
  if (t.index_ == 0 || t.index_ >= capacity_ || t.manager_ != id_) return nullptr;
  return GenerationOf(t.index_) == t.generation_ ? &At(t.index_) : nullptr;
}

// Takes a recycled slot when there is one and otherwise the next unused index. Growth adds chunks
// and never moves existing slots, so a Slot reference held by a caller stays valid when a callback
// creates more tweens.
Tween TweenManager::Create(Kind kind, ObjectId target, float duration) {
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    // All chunks are full at this point. The first chunk covers indices 0 to kChunkSize - 1, so
    // the second is added when index kChunkSize is needed.
    if (capacity_ == hot_.size() * kChunkSize) {
      hot_.push_back(std::make_unique<Slot[]>(kChunkSize));
      extra_.push_back(std::make_unique<Extra[]>(kChunkSize));
      cold_.push_back(std::make_unique<Cold[]>(kChunkSize));
      floats_.push_back(std::make_unique<std::function<void(float)>[]>(kChunkSize));
    }
    i = capacity_++;
  }
  Slot& s = At(i);
  // Only the hot and extra records are reset here. The cold record and the number callback were
  // already cleared by Reclaim before the index reached free_.
  s = Slot{};
  s.target = target;
  s.duration = std::max(0.0f, duration);
  s.kind = kind;
  Extra& x = ExtraAt(i);
  x = Extra{};
  x.generation = NextGeneration();
  // This may reallocate active_ while Advance or KillOn is walking it, which is why those loops go
  // by index and not by iterator.
  active_.push_back(i);
  return Tween(i, x.generation, id_);
}

// Marks the slot dead and queues it, leaving its flags and callbacks in place so that Finish can
// still fire them. The kDead test makes a second kill harmless; without it the index would enter
// released_ twice and later be handed to two tweens.
void TweenManager::KillSlot(uint32_t i) {
  Slot& s = At(i);
  if (s.flags & kDead) return;
  s.flags |= kDead;
  ExtraAt(i).generation = NextGeneration();  // handles read inactive at once
  released_.push_back(i);
  dirty_ = true;
  if (s.kind == Kind::Sequence) {
    Cold& c = ColdAt(i);
    for (size_t k = 0; k < c.items.size(); ++k) {
      const Item& it = c.items[k];
      // A child may have been killed on its own earlier and its slot given to another tween. The
      // stored generation tells them apart, so only the sequence's own child is killed; nested
      // sequences are handled by the recursion.
      if (it.child && Alive(it.child, it.childGeneration)) KillSlot(it.child);
    }
  }
}

// Brings a cold record back to its defaults. Assigning nullptr to the functions destroys their
// captures, which can run arbitrary destructors, and Reclaim is written to expect that.
void TweenManager::ResetCold(Cold& c) {
  c.onStart = nullptr;
  c.onUpdate = nullptr;
  c.onComplete = nullptr;
  c.onWaypoint = nullptr;
  c.get = nullptr;
  c.set = nullptr;
  c.valueKind = ValueKind::Float;
  c.points.clear();  // capacity stays for the next path
  c.lengths.clear();
  c.lookAhead = 0;
  c.reached = 0;
  c.restarted = false;
  c.catmullRom = false;
  c.up = kUp;
  c.items.clear();
  c.seqDuration = 0;
  // Item times are clamped to 0 or more, so -1 lies before all of them and a callback at time 0
  // still counts as newly reached on the first step.
  c.seqPrevious = -1;
  c.lastAppendStart = 0;
}

// Does nothing while a frame or a callback is running: removing entries would shift active_ under
// the loop in Advance, and clearing a cold record could destroy the very function being executed.
// The slots simply wait in released_ for a later call.
void TweenManager::Reclaim() {
  if (advancing_ || depth_ > 0) return;
  // Releasing a callback destroys its captures; should that kill more, go round again.
  while (dirty_ || !released_.empty()) {
    if (dirty_) {
      dirty_ = false;
      // Nested tweens leave the active list as well, because their sequence drives them from then
      // on. Unlike dead ones they keep their slots.
      std::erase_if(active_, [this](uint32_t i) { return (At(i).flags & (kDead | kNested)) != 0; });
    }
    // The batch size is fixed before any capture is destroyed. Tweens killed by those destructors
    // are appended behind the batch and taken by the next round.
    const size_t batch = released_.size();
    for (size_t k = 0; k < batch; ++k) {
      ResetCold(ColdAt(released_[k]));
      FloatAt(released_[k]) = nullptr;
    }
    // Indices become free only after the whole batch is reset. Otherwise a tween created by a
    // capture's destructor could receive a slot that this loop had still to clear.
    for (size_t k = 0; k < batch; ++k) free_.push_back(released_[k]);
    released_.erase(released_.begin(), released_.begin() + static_cast<std::ptrdiff_t>(batch));
  }
}

// Tells two null results apart: a tween made without a target returns null with lost false and
// keeps running, while a target id that no longer resolves sets lost, and the callers kill the
// tween.
Object* TweenManager::ResolveTarget(const Slot& s, bool& lost) const {
  lost = false;
  if (!s.target) return nullptr;
  Object* o = ObjectTable::Get().Resolve(s.target);
  lost = o == nullptr;
  return o;
}

// Raising depth_ keeps Reclaim off while the function runs, so a callback that kills its own tween
// does not destroy itself. muted_ silences callbacks during a completion that asked for none,
// children of a sequence included.
void TweenManager::Fire(const std::function<void()>& fn) {
  if (!fn || muted_ > 0) return;
  ++depth_;
  fn();
  --depth_;
}

void TweenManager::FireWaypoint(const std::function<void(int)>& fn, int index) {
  if (!fn || muted_ > 0) return;
  ++depth_;
  fn(index);
  --depth_;
}

// ---------------------------------------------------------------- creation

Tween TweenManager::CreateNode(Kind kind, Node& node, const Vec4& to, float duration,
                               uint8_t axis) {
  // Only the goal is stored now. The start value is read by Begin when the delay is over, so the
  // tween sets off from wherever the node is by then.
  Tween t = Create(kind, node.Id(), duration);
  SetTo(t.index_, to);
  At(t.index_).axis = axis;
  return t;
}

Tween TweenManager::CreatePath(Kind kind, Node& node, std::span<const Vec3> waypoints,
                               float duration, PathType type) {
  Tween t = Create(kind, node.Id(), duration);
  Cold& c = ColdAt(t.index_);
  // Given waypoint n therefore sits at points[n + 1], and ApplyPath subtracts one when reporting
  // it. With no waypoints only this start point remains and the node stays where it began.
  c.points.resize(1);  // the start, filled in when the path starts
  c.points.insert(c.points.end(), waypoints.begin(), waypoints.end());
  c.catmullRom = type == PathType::CatmullRom;
  return t;
}

Tween TweenManager::CreateFloat(ObjectId target, float from, float to, float duration,
                                std::function<void(float)> onValue) {
  // The target may be 0, in which case the tween is tied to no object's lifetime. Both ends are
  // known at creation, so Begin has nothing to capture for this kind.
  Tween t = Create(Kind::Float, target, duration);
  Slot& s = At(t.index_);
  s.from.x = from;
  s.to.x = to;
  FloatAt(t.index_) = std::move(onValue);
  return t;
}

Tween TweenManager::CreateValue(Object& target, ValueKind kind, const Vec4& to, float duration,
                                std::function<Vec4(Object&)> get,
                                std::function<void(Object&, const Vec4&)> set) {
  // The start is fetched through `get` in Begin and written through `set` at every render. The
  // value kind decides between a plain mix of the four lanes and a rotation slerp.
  Tween t = Create(Kind::Value, target.Id(), duration);
  SetTo(t.index_, to);
  Cold& c = ColdAt(t.index_);
  c.valueKind = kind;
  c.get = std::move(get);
  c.set = std::move(set);
  return t;
}

Sequence TweenManager::CreateSequence(ObjectId target) {
  // The duration stays 0 until items are added, so a sequence left empty completes on its first
  // step.
  Tween t = Create(Kind::Sequence, target, 0);
  return Sequence(t.index_, t.generation_, id_);
}

// The time a child occupies in a sequence. A delay of 0.2 with three passes of 0.5 gives 1.7; with
// loops at -1 one pass is counted, giving 0.7. A nested sequence counts a single pass, which is
// also what DriveChild plays.
float TweenManager::LengthOf(uint32_t i) {
  const Slot& s = At(i);
  const float delay = ExtraAt(i).delay;
  if (s.kind == Kind::Sequence) return delay + ColdAt(i).seqDuration;
  const int passes = s.loops < 0 ? 1 : std::max<int>(1, s.loops);
  return delay + s.duration * static_cast<float>(passes);
}

void TweenManager::AddToSequence(const Sequence& seq, Placement where, float time,
                                 const Tween& child) {
  Slot* q = Find(seq);
  Slot* c = Find(child);  // never one of another World's
  // A started child has already captured its start values and moved on its own clock, and a nested
  // one already has a driver, so neither can be taken over. A started sequence is closed because
  // its item list must not change while it is being walked.
  if (!q || !c || q == c || (q->flags & kStarted) || (c->flags & (kStarted | kNested))) return;
  Cold& qc = ColdAt(seq.index_);
  float start = 0;
  switch (where) {
    // Appending 0.5 and then 0.3 puts the second at 0.5 and makes the total 0.8. Joining 1.0 then
    // also starts at 0.5 and stretches the total to 1.5, which is where the next append begins.
    case Placement::Append:
      start = qc.seqDuration;
      // Only an append moves this mark, so several joins in a row share one start and an insert
      // between them does not disturb it.
      qc.lastAppendStart = start;
      break;
    case Placement::Join:
      start = qc.lastAppendStart;
      break;
    case Placement::Insert:
      start = std::max(0.0f, time);
      break;
  }
  // The length is taken now and stored in the item; DriveChild later limits the child's time to
  // this stored value.
  const float length = LengthOf(child.index_);
  c->flags |= kNested;
  // The flag keeps Advance from stepping the child at once, and dirty_ has the next effective
  // Reclaim drop it from the active list.
  dirty_ = true;
  // Besides serving kill-by-target, this ties the sequence to the child's object: once that object
  // is gone, Advance kills the sequence together with its other children.
  if (!q->target) q->target = c->target;
  qc.items.push_back(Item{start, length, child.index_, child.generation_, {}});
  qc.seqDuration = std::max(qc.seqDuration, start + length);
  q->duration = qc.seqDuration;
}

void TweenManager::AddCallback(const Sequence& seq, float time, std::function<void()> fn) {
  Slot* q = Find(seq);
  if (!q || (q->flags & kStarted)) return;
  Cold& qc = ColdAt(seq.index_);
  time = std::max(0.0f, time);
  // A child index of 0 marks the item as a callback, which RenderSequence relies on; slot 0 is
  // never handed out. A callback placed at 2.0 in a sequence of 1.5 stretches it to 2.0.
  qc.items.push_back(Item{time, 0, 0, 0, std::move(fn)});
  qc.seqDuration = std::max(qc.seqDuration, time);
  q->duration = qc.seqDuration;
}

// ---------------------------------------------------------------- running

bool TweenManager::Begin(uint32_t i, Object* target) {
  Slot& s = At(i);
  Cold& c = ColdAt(i);
  // Set before onStart fires, so completing the tween from inside that callback does not begin it
  // a second time.
  s.flags |= kStarted;
  switch (s.kind) {
    case Kind::Move:
      s.from = AsNode(target).Position();
      break;
    case Kind::LocalMove:
      s.from = AsNode(target).LocalPosition();
      break;
    case Kind::MoveAxis:
      // Axis kinds use only the x lane of `from` and `to`, whichever axis is being moved.
      s.from.x = AsNode(target).Position()[s.axis];
      break;
    case Kind::LocalMoveAxis:
      s.from.x = AsNode(target).LocalPosition()[s.axis];
      break;
    case Kind::Rotate:
      SetFrom(i, Pack(AsNode(target).Rotation()));
      break;
    case Kind::LocalRotate:
      SetFrom(i, Pack(AsNode(target).LocalRotation()));
      break;
    case Kind::RotateEuler:
      s.from = AsNode(target).EulerAngles();
      break;
    case Kind::LocalRotateEuler:
      s.from = AsNode(target).LocalEulerAngles();
      break;
    case Kind::LookAt: {
      Node& n = AsNode(target);
      SetFrom(i, Pack(n.Rotation()));
      // Until now `to` held the point to look at; here it becomes the rotation that faces it. That
      // happens once, so the goal does not follow if the node moves during the tween.
      SetTo(i, Pack(LookRotation(s.to - n.Position(), c.up)));
      break;
    }
    case Kind::Scale:
      s.from = AsNode(target).LocalScale();
      break;
    case Kind::Path:
      // The placeholder must be filled before BuildPath, which measures distances from it. Later
      // passes do not come back here, so they repeat the same path from the same start.
      c.points[0] = AsNode(target).Position();
      BuildPath(c);
      break;
    case Kind::LocalPath:
      c.points[0] = AsNode(target).LocalPosition();
      BuildPath(c);
      break;
    case Kind::Value:
      SetFrom(i, c.get(*target));
      break;
    case Kind::Float:
    case Kind::Sequence:
      break;
  }
  // onStart may kill or complete this tween, which changes the slot's generation. A false result
  // tells the caller to leave the slot alone.
  const uint32_t generation = GenerationOf(i);
  Fire(c.onStart);
  return Alive(i, generation);
}

void TweenManager::Render(uint32_t i, Object* target, int pass, float u) {
  // Odd passes of a PingPong tween run backward by mirroring the progress before the curve is
  // applied: at u = 0.25 the curve is read at 0.75, where OutQuad gives 0.9375. Only the progress
  // is clamped, not the curve's result, so the back curves can still overshoot.
  Slot& s = At(i);
  const bool backward = (s.flags & kPingPong) && (pass & 1);
  float p = std::clamp(u, 0.0f, 1.0f);
  if (backward) p = 1.0f - p;
  const float e = EvaluateEase(s.ease, p);
  if (s.kind == Kind::Path || s.kind == Kind::LocalPath)
    ApplyPath(i, s, AsNode(target), e, !backward);
  else
    Apply(i, s, target, e);
}

void TweenManager::Apply(uint32_t i, Slot& s, Object* target, float e) {
  switch (s.kind) {
    case Kind::Move:
      AsNode(target).SetPosition(glm::mix(s.from, s.to, e));
      break;
    case Kind::LocalMove:
      AsNode(target).SetLocalPosition(glm::mix(s.from, s.to, e));
      break;
    case Kind::MoveAxis: {
      Node& n = AsNode(target);
      // The position is read afresh each time and one component replaced, so tweens on different
      // axes of the same node can run side by side without undoing each other.
      Vec3 p = n.Position();
      p[s.axis] = s.from.x + (s.to.x - s.from.x) * e;
      n.SetPosition(p);
      break;
    }
    case Kind::LocalMoveAxis: {
      Node& n = AsNode(target);
      Vec3 p = n.LocalPosition();
      p[s.axis] = s.from.x + (s.to.x - s.from.x) * e;
      n.SetLocalPosition(p);
      break;
    }
    case Kind::Rotate:
    case Kind::LookAt:
      AsNode(target).SetRotation(Slerp(AsQuat(From(i)), AsQuat(To(i)), e));
      break;
    case Kind::LocalRotate:
      AsNode(target).SetLocalRotation(Slerp(AsQuat(From(i)), AsQuat(To(i)), e));
      break;
    case Kind::RotateEuler:
      // Angles are mixed as plain numbers: from 0 to -360 the halfway value is -180. A slerp
      // between those two rotations would see no turn at all.
      AsNode(target).SetEulerAngles(glm::mix(s.from, s.to, e));
      break;
    case Kind::LocalRotateEuler:
      AsNode(target).SetLocalEulerAngles(glm::mix(s.from, s.to, e));
      break;
    case Kind::Scale:
      AsNode(target).SetLocalScale(glm::mix(s.from, s.to, e));
      break;
    case Kind::Float: {
      // Called without raising depth_, because Advance or CompleteSlot already holds Reclaim off
      // on every way here. muted_ is not consulted either, since this call delivers the value
      // itself.
      const auto& fn = FloatAt(i);
      if (fn) fn(s.from.x + (s.to.x - s.from.x) * e);
      break;
    }
    case Kind::Value: {
      Cold& c = ColdAt(i);
      const Vec4 from = From(i), to = To(i);
      const Vec4 v = c.valueKind == ValueKind::Quat ? Pack(Slerp(AsQuat(from), AsQuat(to), e))
                                                    : glm::mix(from, to, e);
      c.set(*target, v);
      break;
    }
    case Kind::Path:
    case Kind::LocalPath:
    case Kind::Sequence:
      break;
  }
}

void TweenManager::StepTween(uint32_t i, Object* target, float dt) {
  Slot& s = At(i);
  s.elapsed += dt;
  // One step may cross several passes. With a duration of 0.5, elapsed 0.4 and dt 1.2, the sum 1.6
  // falls to 1.1, 0.6 and 0.1, so pass rises by three and rendering continues at a fifth of the
  // new pass.
  if (s.elapsed + kEps >= s.duration) {
    for (;;) {
      // A tween of practically no duration ends here even when set to loop for ever. Otherwise the
      // loop could not run out of time to subtract, and the division below would be by zero.
      const bool last = s.duration <= kEps || (s.loops >= 0 && s.pass + 1 >= s.loops);
      if (last) return Finish(i, target);
      if ((s.kind == Kind::Path || s.kind == Kind::LocalPath) && ColdAt(i).onWaypoint) {
        // The pass's end is never shown, but its last waypoints were reached.
        const uint32_t generation = GenerationOf(i);
        Render(i, target, s.pass, 1.0f);
        if (!Alive(i, generation)) return;
      }
      // The tolerance lets a pass end slightly early, so the remainder can be a tiny negative
      // number; it is raised to 0.
      s.elapsed = std::max(0.0f, s.elapsed - s.duration);
      // An endless tween only needs to know whether its pass is odd or even. Toggling between 0
      // and 1 keeps the 16-bit counter from running over.
      s.pass = static_cast<int16_t>(s.loops < 0 ? (s.pass + 1) & 1 : s.pass + 1);
      ColdAt(i).reached = 0;
      ColdAt(i).restarted = true;
      if (s.elapsed + kEps < s.duration) break;
    }
  }
  const uint32_t generation = GenerationOf(i);
  Render(i, target, s.pass, s.elapsed / s.duration);
  // Rendering can run game code through value setters or waypoint callbacks, so the tween may have
  // ended by now and must then stay silent.
  if ((s.flags & kHasUpdate) && Alive(i, generation)) Fire(ColdAt(i).onUpdate);
}

void TweenManager::Finish(uint32_t i, Object* target) {
  Slot& s = At(i);
  const uint32_t generation = GenerationOf(i);
  // The end value depends on the last pass: a PingPong tween of two passes finishes on pass 1, a
  // backward one, and so lands on its start value. An endless one ends the pass it is in.
  if (s.loops >= 0) s.pass = static_cast<int16_t>(s.loops - 1);
  Render(i, target, s.pass, 1.0f);
  if (!Alive(i, generation)) return;
  // Ended before its last callbacks run: a Kill or Complete from inside them is a no-op.
  KillSlot(i);
  // The slot is dead but still intact: both callers, Advance through StepTween and CompleteSlot,
  // hold Reclaim off until these callbacks have returned.
  if (s.flags & kHasUpdate) Fire(ColdAt(i).onUpdate);
  Fire(ColdAt(i).onComplete);
}

void TweenManager::StepSequence(uint32_t i, float dt) {
  Slot& s = At(i);
  Cold& c = ColdAt(i);
  const uint32_t generation = GenerationOf(i);
  const float length = c.seqDuration;
  // With a length of 1.0, elapsed 0.9 and dt 0.3, the pass is first rendered up to 1.0, so items
  // at the very end still run. The remaining 0.2 is then rendered as the beginning of the next
  // pass.
  float t = s.elapsed + dt;
  for (;;) {
    if (t + kEps >= length) {
      if (!RenderSequence(i, c.seqPrevious, length)) return;
      const bool last = length <= kEps || (s.loops >= 0 && s.pass + 1 >= s.loops);
      if (last) {
        KillSlot(i);
        Fire(c.onComplete);
        return;
      }
      s.pass = static_cast<int16_t>(s.loops < 0 ? 0 : s.pass + 1);
      t = std::max(0.0f, t - length);
      // Going back before 0 makes callbacks at time 0 due again in the new pass.
      c.seqPrevious = -1;
      ResetChildren(i);
      continue;
    }
    if (!RenderSequence(i, c.seqPrevious, t)) return;
    c.seqPrevious = t;
    s.elapsed = t;
    break;
  }
  if ((s.flags & kHasUpdate) && Alive(i, generation)) Fire(c.onUpdate);
}

bool TweenManager::RenderSequence(uint32_t i, float from, float to) {
  Cold& c = ColdAt(i);
  const uint32_t generation = GenerationOf(i);
  // Items are fixed once the sequence runs, so indexing stays valid through callbacks.
  for (size_t k = 0; k < c.items.size(); ++k) {
    const Item& it = c.items[k];
    if (it.child == 0) {
      // Fires when the start lies after `from` and not after `to`. A callback at 0.5 runs in the
      // step from 0.4 to 0.5 and not in the one from 0.5 to 0.6, so it runs once per pass whatever
      // the frame times are.
      if (from + kEps < it.start && it.start <= to + kEps) Fire(it.callback);
    } else if (to + kEps >= it.start) {
      // A child is driven on every step from its start onward, even past its end; kChildDone turns
      // the surplus calls away. A long step that jumps over a whole child still shows its final
      // value.
      DriveChild(it.child, it.childGeneration, to - it.start, it.length);
    }
    // Any callback or setter run by the item may have killed the sequence, so the generation is
    // compared before the next item is touched.
    if (!Alive(i, generation)) return false;
  }
  return true;
}

void TweenManager::DriveChild(uint32_t i, uint32_t generation, float time, float length) {
  // A child killed on its own is passed over, and the rest of the sequence plays on.
  if (!Alive(i, generation)) return;
  Slot& s = At(i);
  if (s.flags & kChildDone) return;
  bool lost;
  Object* target = ResolveTarget(s, lost);
  if (lost) return KillSlot(i);
  const float delay = ExtraAt(i).delay;
  // The child's state is worked out from the sequence's time, not added up. With a delay of 0.2
  // and two passes of 0.5, a time of 0.9 gives t = 0.7, hence pass 1 at progress 0.4.
  const float t = std::max(0.0f, std::min(time, length) - delay);
  if (time + kEps < delay) return;
  // kStarted stays set across restarts of the sequence, so start values are captured and onStart
  // fired only the first time.
  if (!(s.flags & kStarted) && !Begin(i, target)) return;
  Cold& c = ColdAt(i);
  if (s.kind == Kind::Sequence) {
    const float end = std::min(t, c.seqDuration);
    if (!RenderSequence(i, c.seqPrevious, end)) return;
    c.seqPrevious = end;
    if (end + kEps >= c.seqDuration) {
      s.flags |= kChildDone;
      Fire(c.onComplete);
    }
    return;
  }
  const int passes = s.loops < 0 ? 1 : std::max<int>(1, s.loops);
  if (t + kEps >= s.duration * static_cast<float>(passes)) {
    Render(i, target, passes - 1, 1.0f);
    if (!Alive(i, generation)) return;
    // The child is marked done, not killed, because the sequence may loop and need it again;
    // ResetChildren clears the mark.
    s.flags |= kChildDone;
    if (s.flags & kHasUpdate) Fire(c.onUpdate);
    if (!Alive(i, generation)) return;
    Fire(c.onComplete);
    return;
  }
  // Zero-length children never reach this division, as the test above always holds for them.
  const int pass = std::min(passes - 1, static_cast<int>(t / s.duration));
  if (pass != s.pass) {
    s.pass = static_cast<int16_t>(pass);
    c.reached = 0;
    c.restarted = true;
  }
  Render(i, target, pass, (t - static_cast<float>(pass) * s.duration) / s.duration);
  if ((s.flags & kHasUpdate) && Alive(i, generation)) Fire(c.onUpdate);
}

void TweenManager::ResetChildren(uint32_t i) {
  Cold& c = ColdAt(i);
  for (const Item& it : c.items) {
    if (!it.child || !Alive(it.child, it.childGeneration)) continue;
    Slot& s = At(it.child);
    s.flags &= static_cast<uint8_t>(~kChildDone);
    s.pass = 0;
    Cold& cc = ColdAt(it.child);
    cc.reached = 0;
    // Only a child that has really started counts as restarted. One not yet reached still has its
    // first arrival at the path's start to report.
    cc.restarted = cc.restarted || (s.flags & kStarted) != 0;
    if (s.kind == Kind::Sequence) {
      cc.seqPrevious = -1;
      ResetChildren(it.child);
    }
  }
}

// ---------------------------------------------------------------- paths

static Vec3 SegmentPoint(const std::vector<Vec3>& p, bool catmullRom, int seg, float t) {
  // At t = 0 this gives the segment's first point and at t = 1 its second, for both path types, so
  // neighbouring segments join without a gap.
  const int last = static_cast<int>(p.size()) - 1;
  const Vec3& p1 = p[seg];
  const Vec3& p2 = p[std::min(seg + 1, last)];
  if (!catmullRom) return p1 + (p2 - p1) * t;
  // The end points double as their own outer control points.
  const Vec3& p0 = p[std::max(seg - 1, 0)];
  const Vec3& p3 = p[std::min(seg + 2, last)];
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// Fills a running table of distance along the path, with kPathResolution samples per segment. The
// entry at n * kPathResolution is the distance to point n, which ApplyPath uses to detect
// arrivals.
void TweenManager::BuildPath(Cold& c) {
  const int segments = static_cast<int>(c.points.size()) - 1;
  c.lengths.assign(static_cast<size_t>(std::max(segments, 0) * kPathResolution + 1), 0.0f);
  Vec3 previous = c.points[0];
  float total = 0;
  for (int j = 1; j <= segments * kPathResolution; ++j) {
    // A sample on a joint belongs to the segment that ends there: j = kPathResolution is t = 1 of
    // segment 0, not t = 0 of segment 1. This keeps the last sample inside the last segment.
    const int seg = std::min((j - 1) / kPathResolution, segments - 1);
    const float t = static_cast<float>(j - seg * kPathResolution) / kPathResolution;
    const Vec3 p = SegmentPoint(c.points, c.catmullRom, seg, t);
    total += glm::length(p - previous);
    c.lengths[j] = total;
    previous = p;
  }
}

// Turns a distance into a point, so speed follows the easing curve and not the spacing of the
// waypoints. If the table begins 0, 1, 3, a distance of 2 falls in interval k = 1 with f = 0.5.
Vec3 TweenManager::PathPoint(const Cold& c, float length) const {
  const int segments = static_cast<int>(c.points.size()) - 1;
  if (segments <= 0 || c.lengths.back() <= 0) return c.points.back();
  const int samples = segments * kPathResolution;
  const auto it = std::upper_bound(c.lengths.begin(), c.lengths.end(), length);
  const int k = std::clamp(static_cast<int>(it - c.lengths.begin()) - 1, 0, samples - 1);
  const float span = c.lengths[k + 1] - c.lengths[k];
  const float f = span > 0 ? std::clamp((length - c.lengths[k]) / span, 0.0f, 1.0f) : 0.0f;
  const float param = (static_cast<float>(k) + f) / kPathResolution;
  const int seg = std::min(static_cast<int>(param), segments - 1);
  return SegmentPoint(c.points, c.catmullRom, seg, param - static_cast<float>(seg));
}

void TweenManager::ApplyPath(uint32_t i, Slot& s, Node& node, float e, bool forward) {
  Cold& c = ColdAt(i);
  const bool local = s.kind == Kind::LocalPath;
  // Curves that overshoot are held at the ends of the path, since there is nothing beyond them to
  // move along.
  const float u = std::clamp(e, 0.0f, 1.0f);
  const float total = c.lengths.back();
  const float at = u * total;
  const Vec3 p = PathPoint(c, at);
  if (local)
    node.SetLocalPosition(p);
  else
    node.SetPosition(p);
  if (c.lookAhead > 0) {
    const Vec3 dir = PathPoint(c, std::min(u + c.lookAhead, 1.0f) * total) - p;
    // At the end of the path the point ahead coincides with the node and gives no direction, so
    // the node keeps the rotation it had.
    if (glm::dot(dir, dir) > 1e-10f) {
      const Quat q = LookRotation(dir, kUp);
      if (local)
        node.SetLocalRotation(q);
      else
        node.SetRotation(q);
    }
  }
  if (!forward || !c.onWaypoint) return;
  const uint32_t generation = GenerationOf(i);
  const int segments = static_cast<int>(c.points.size()) - 1;
  while (c.reached < segments && at + kEps >= c.lengths[(c.reached + 1) * kPathResolution]) {
    // Advanced before the callback runs, so a Complete called from inside it goes on with the next
    // waypoint and does not report this one twice.
    ++c.reached;
    // A waypoint on the spot of the point before it is part of that arrival: told
    // only when that point is the path's start, on the first pass.
    const bool sameSpot = c.lengths[(c.reached - 1) * kPathResolution] + kEps >=
                          c.lengths[c.reached * kPathResolution];
    if (sameSpot && (c.reached > 1 || c.restarted)) continue;
    FireWaypoint(c.onWaypoint, c.reached - 1);
    if (!Alive(i, generation)) return;
  }
}

// ---------------------------------------------------------------- the frame

template <TweenManager::Kind K>
inline bool TweenManager::Plain(const Slot& s) {
  // Kind and flags are neighbouring bytes, so one 16-bit comparison checks the kind, that the
  // tween has started, and that it is not dead, nested, paused or waiting for onUpdate. PingPong
  // is left out of the test because StepFast handles it.
  static_assert(offsetof(Slot, flags) == offsetof(Slot, kind) + 1);
  constexpr unsigned kFlags = kDead | kNested | kStarted | kHasUpdate | kPaused;
  if constexpr (std::endian::native == std::endian::little) {
    uint16_t both;
    std::memcpy(&both, &s.kind, sizeof both);
    constexpr uint16_t mask = 0xff | kFlags << 8;
    constexpr uint16_t want = static_cast<uint16_t>(K) | kStarted << 8;
    return (both & mask) == want;
  } else {
    return s.kind == K && (s.flags & kFlags) == kStarted;
  }
}

// Stricter than Plain: the ease must be the default and PingPong must be off, so the caller can
// use elapsed / duration in the default curve directly. The fourth byte of the word is masked out.
template <TweenManager::Kind K>
inline bool TweenManager::PlainDefault(const Slot& s) {
  static_assert(offsetof(Slot, ease) == offsetof(Slot, kind) + 2);
  constexpr unsigned kFlags = kDead | kNested | kStarted | kHasUpdate | kPaused | kPingPong;
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t word;
    std::memcpy(&word, &s.kind, sizeof word);
    constexpr uint32_t mask = 0xffu | kFlags << 8 | 0xffu << 16;
    constexpr uint32_t want =
        static_cast<uint32_t>(K) | kStarted << 8 | static_cast<uint32_t>(kDefaultEase) << 16;
    return (word & mask) == want;
  } else {
    return s.kind == K && (s.flags & kFlags) == kStarted && s.ease == kDefaultEase;
  }
}

// Most tweens keep the default curve: that one is worked out in line, not through the switch.
static inline float Curve(Ease ease, float t) {
  return ease == kDefaultEase ? EvaluateEase(kDefaultEase, t) : EvaluateEase(ease, t);
}

// Works on local copies and writes the slot only when it succeeds. On Slow nothing has changed, so
// the general step can apply the same dt from the beginning; this covers the last pass, whose end
// needs Finish.
[[gnu::always_inline]] inline TweenManager::FastStep TweenManager::StepFast(Slot& s, float dt,
                                                                            float& e) {
  float elapsed = s.elapsed + dt;
  if (elapsed + kEps < s.duration) [[likely]] {
    float u = elapsed / s.duration;
    if ((s.flags & kPingPong) && (s.pass & 1)) u = 1.0f - u;
    e = Curve(s.ease, u);
    s.elapsed = elapsed;
    return FastStep::Inside;
  }
  // A pass ends and the next begins: StepTween's restart, without the path
  // bookkeeping (position and number tweens have none). The last pass ends there.
  int16_t pass = s.pass;
  for (;;) {
    if (s.duration <= kEps || (s.loops >= 0 && pass + 1 >= s.loops)) return FastStep::Slow;
    elapsed = std::max(0.0f, elapsed - s.duration);
    pass = static_cast<int16_t>(s.loops < 0 ? (pass + 1) & 1 : pass + 1);
    if (elapsed + kEps < s.duration) break;
  }
  s.elapsed = elapsed;
  s.pass = pass;
  float p = std::clamp(elapsed / s.duration, 0.0f, 1.0f);
  if ((s.flags & kPingPong) && (pass & 1)) p = 1.0f - p;
  e = Curve(s.ease, p);
  return FastStep::Restarted;
}

// Three lanes of the record at `offset` read as four: the fourth holds
// whatever follows and is never used.
template <size_t offset>
static inline Vec4 Lanes(const void* record) {
  Vec4 out;
  std::memcpy(&out, static_cast<const char*>(record) + offset, sizeof out);
  return out;
}

// Steps consecutive entries from k for as long as each is a running tween of kind K that needs no
// special handling, and returns the index of the first one it left untouched. Returning k itself
// means the general step must take that entry.
template <TweenManager::Kind K>
size_t TweenManager::AdvanceRun(size_t k, size_t count, float dt) {
  static_assert(offsetof(Slot, to) + sizeof(Vec4) <= sizeof(Slot),
                "four lanes of `to` in the record");
  constexpr bool kRotation = K == Kind::Rotate || K == Kind::LocalRotate || K == Kind::LookAt;
  // Scales and rotations lie past the node's first line, beside each other.
  constexpr bool kSecondLine =
      kRotation || K == Kind::Scale || K == Kind::RotateEuler || K == Kind::LocalRotateEuler;
  const ObjectTable& table = ObjectTable::Get();
  const uint32_t* order = active_.data();
  const std::unique_ptr<Slot[]>* chunks = hot_.data();
  // Working a block out runs no game code and reads no node, so each block's
  // writes wait until the next block is worked out while their nodes' lines
  // are on the way; the last block is written when the run ends.
  // Four lanes (the fourth unused but by rotations) so that each sum is one vector sum.
  struct Block {
    Node* nodes[kBlock];
    Vec4 values[kBlock];
    size_t size = 0;
    void Write() {
      for (size_t j = 0; j < size; ++j) {
        Node& n = *nodes[j];
        const Vec4& v = values[j];
        if constexpr (K == Kind::Move) n.SetPosition(Vec3(v));
        if constexpr (K == Kind::LocalMove) n.SetLocalPosition(Vec3(v));
        if constexpr (K == Kind::Scale) n.SetLocalScale(Vec3(v));
        if constexpr (K == Kind::RotateEuler) n.SetEulerAngles(Vec3(v));
        if constexpr (K == Kind::LocalRotateEuler) n.SetLocalEulerAngles(Vec3(v));
        if constexpr (K == Kind::Rotate || K == Kind::LookAt) n.SetRotation(AsQuat(v));
        if constexpr (K == Kind::LocalRotate) n.SetLocalRotation(AsQuat(v));
      }
    }
  };
  Block blocks[2];
  for (int b = 0;; b ^= 1) {
    Block& block = blocks[b];
    const size_t start = k;
    const size_t end = std::min(k + kBlock, count);
    for (; k < end; ++k) {
      const uint32_t i = order[k];
      Slot& s = chunks[i >> kChunkBits][i & (kChunkSize - 1)];
      // When gone, the general step kills it.
      Object* target = table.Resolve(s.target);
      if (!target) break;
      const size_t n = k - start;
      const float elapsed = s.elapsed + dt;
      // The sums Apply makes, to the last bit; a position inside a pass as
      // the batched step always has.
      // One branch, laid out straight: both tests are cheap and mostly true.
      const bool common = PlainDefault<K>(s) & (elapsed + kEps < s.duration);
      if (__builtin_expect(common, 1)) {
        // Read before the clock is written: the lanes of `to` overlap it.
        const Vec4 from = Lanes<offsetof(Slot, from)>(&s), to = Lanes<offsetof(Slot, to)>(&s);
        const float u = elapsed / s.duration;
        const float e = EvaluateEase(kDefaultEase, u);
        s.elapsed = elapsed;
        if constexpr (kRotation)
          block.values[n] = Pack(Slerp(AsQuat(From(i)), AsQuat(To(i)), e));
        else if constexpr (K == Kind::Move)
          block.values[n] = from + (to - from) * e;
        else
          block.values[n] = glm::mix(from, to, e);
      } else {
        float e;
        const FastStep step = Plain<K>(s) ? StepFast(s, dt, e) : FastStep::Slow;
        if (step == FastStep::Slow) break;
        const Vec4 from(s.from, 0), to(s.to, 0);
        if constexpr (kRotation)
          block.values[n] = Pack(Slerp(AsQuat(From(i)), AsQuat(To(i)), e));
        else if constexpr (K == Kind::Move)
          block.values[n] =
              step == FastStep::Inside ? from + (to - from) * e : glm::mix(from, to, e);
        else
          block.values[n] = glm::mix(from, to, e);
      }
      Node* node = static_cast<Node*>(target);
      __builtin_prefetch(node, 1);
      if constexpr (kSecondLine) __builtin_prefetch(&node->LocalScale(), 1);
      block.nodes[n] = node;
    }
    block.size = k - start;
    // The older block is written first, so when two tweens drive the same node the later one in
    // the active list wins, just as it would one at a time.
    blocks[b ^ 1].Write();
    blocks[b ^ 1].size = 0;
    // Either an entry stopped the run or the list is finished. No further block will come to flush
    // this one, so it is written now.
    if (k < end || k == count) {
      block.Write();
      return k;
    }
  }
}

void TweenManager::Advance(float dt) {
  // Holds Reclaim off for the whole frame, so positions in active_ do not shift and a slot freed
  // by a callback is not reused while the loop still has its index ahead.
  advancing_ = true;
  ObjectTable& table = ObjectTable::Get();
  // Tweens made by callbacks below land past `count` and wait for the next frame.
  const size_t count = active_.size();
  for (size_t k = 0; k < count; ++k) {
    const uint32_t i = active_[k];
    Slot& s = At(i);
    // Runs of plain node tweens of one kind go by in blocks; the rest one at a time.
    size_t next = k;
    switch (s.kind) {
      case Kind::Move:
        next = AdvanceRun<Kind::Move>(k, count, dt);
        break;
      case Kind::LocalMove:
        next = AdvanceRun<Kind::LocalMove>(k, count, dt);
        break;
      case Kind::Scale:
        next = AdvanceRun<Kind::Scale>(k, count, dt);
        break;
      case Kind::Rotate:
        next = AdvanceRun<Kind::Rotate>(k, count, dt);
        break;
      case Kind::LocalRotate:
        next = AdvanceRun<Kind::LocalRotate>(k, count, dt);
        break;
      case Kind::RotateEuler:
        next = AdvanceRun<Kind::RotateEuler>(k, count, dt);
        break;
      case Kind::LocalRotateEuler:
        next = AdvanceRun<Kind::LocalRotateEuler>(k, count, dt);
        break;
      case Kind::LookAt:
        next = AdvanceRun<Kind::LookAt>(k, count, dt);
        break;
      default:
        break;
    }
    if (next != k) {
      // The loop's own increment then lands on the first entry not handled: after a run over 4 to
      // 9, next is 10 and k becomes 9.
      k = next - 1;
      continue;
    }
    if (s.flags & (kDead | kNested)) continue;
    Object* target = nullptr;
    if (s.target) {
      target = table.Resolve(s.target);
      if (!target) {
        KillSlot(i);  // its target is gone: no callbacks
        continue;
      }
    }
    // A running number tween inside a pass or restarting, no callbacks due.
    if ((s.flags & (kStarted | kHasUpdate | kPaused)) == kStarted && s.kind == Kind::Float) {
      float e;
      if (StepFast(s, dt, e) != FastStep::Slow) {
        if (const auto& fn = FloatAt(i)) fn(s.from.x + (s.to.x - s.from.x) * e);
        continue;
      }
    }
    // Tested after the target, so a paused tween whose object has gone is still killed.
    if (s.flags & kPaused) continue;
    float step = dt;
    if (!(s.flags & kStarted)) {
      if (float& delay = ExtraAt(i).delay; delay > 0) {
        delay -= step;
        if (delay > kEps) continue;
        // The part of the frame left over after the delay goes to the tween: a delay of 0.02 with
        // a dt of 0.05 starts it with a step of 0.03.
        step = std::max(0.0f, -delay);
        delay = 0;
      }
    }
    if (!(s.flags & kStarted)) {
      if (!Begin(i, target)) continue;
      // onStart may have destroyed the target, which would leave the pointer resolved earlier
      // dangling, so the id is looked up again.
      if (s.target && !table.Resolve(s.target)) {
        KillSlot(i);
        continue;
      }
    }
    if (s.kind == Kind::Sequence)
      StepSequence(i, step);
    else
      StepTween(i, target, step);
  }
  // Cleared first, because Reclaim returns at once while it is set.
  advancing_ = false;
  Reclaim();
}

void TweenManager::CompleteSlot(uint32_t i, bool withCallbacks) {
  Slot& s = At(i);
  // A nested tween cannot be completed on its own; its time belongs to the sequence.
  if (s.flags & (kDead | kNested)) return;
  ++depth_;
  if (!withCallbacks) ++muted_;
  bool lost;
  Object* target = ResolveTarget(s, lost);
  if (lost) {
    KillSlot(i);
  } else {
    bool ready = true;
    if (!(s.flags & kStarted)) {
      ExtraAt(i).delay = 0;
      // Starting is needed even for a jump to the end: paths have to be built, and a PingPong
      // tween may finish on the start value captured here.
      ready = Begin(i, target);
    }
    if (ready && s.kind != Kind::Sequence) {
      Finish(i, target);
    } else if (ready) {
      Cold& c = ColdAt(i);
      // Rendering from the last time shown to the end runs the callbacks not yet reached and
      // finishes the children in item order.
      if (RenderSequence(i, c.seqPrevious, c.seqDuration)) {
        KillSlot(i);
        Fire(c.onComplete);
      }
    }
  }
  if (!withCallbacks) --muted_;
  --depth_;
}

void TweenManager::KillAll() {
  for (size_t k = 0; k < active_.size(); ++k) KillSlot(active_[k]);
  Reclaim();
}

TweenManager::Targets TweenManager::TargetsOf(const Object& target, bool exact) {
  Targets t;
  // Ids are copied out, so the loops that use them do not touch the object again even if a
  // callback destroys it. Unless an exact match is asked for, a node also stands for its
  // components, though not for its child nodes.
  t.ids.push_back(target.Id());
  if (const auto* node = exact ? nullptr : dynamic_cast<const Node*>(&target))
    for (const auto& c : node->Components()) t.ids.push_back(c->Id());
  return t;
}

bool TweenManager::Targets::Has(ObjectId id) const {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void TweenManager::KillOn(const Targets& targets, bool complete) {
  // Completing runs callbacks that may create tweens on the same target. They land past this count
  // and are left running.
  const size_t count = active_.size();
  for (size_t k = 0; k < count; ++k) {
    const uint32_t i = active_[k];
    const Slot& s = At(i);
    if ((s.flags & (kDead | kNested)) || !s.target || !targets.Has(s.target)) continue;
    if (complete)
      CompleteSlot(i, true);
    else
      KillSlot(i);
  }
}

void TweenManager::CompleteOn(const Targets& targets, bool withCallbacks) {
  const size_t count = active_.size();
  for (size_t k = 0; k < count; ++k) {
    const uint32_t i = active_[k];
    const Slot& s = At(i);
    if ((s.flags & (kDead | kNested)) || !s.target || !targets.Has(s.target)) continue;
    CompleteSlot(i, withCallbacks);
  }
}

int TweenManager::CountOn(const Targets& targets) const {
  int n = 0;
  for (uint32_t i : active_) {
    const Slot& s = At(i);
    // Dead entries can linger in active_ until Reclaim, and nested ones are represented by their
    // sequence, so neither is counted.
    if (!(s.flags & (kDead | kNested)) && s.target && targets.Has(s.target)) ++n;
  }
  return n;
}

void TweenManager::Kill(const Object& target, bool complete) {
  KillOn(TargetsOf(target, false), complete);
}
void TweenManager::Complete(const Object& target, bool withCallbacks) {
  CompleteOn(TargetsOf(target, false), withCallbacks);
}
int TweenManager::CountOn(const Object& target) const {
  return CountOn(TargetsOf(target, false));
}
void TweenManager::KillExact(const Object& target, bool complete) {
  KillOn(TargetsOf(target, true), complete);
}
void TweenManager::CompleteExact(const Object& target, bool withCallbacks) {
  CompleteOn(TargetsOf(target, true), withCallbacks);
}
int TweenManager::CountExact(const Object& target) const {
  return CountOn(TargetsOf(target, true));
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (uint32_t i : active_)
    if (!(At(i).flags & (kDead | kNested))) ++n;
  return n;
}

}  // namespace engine
