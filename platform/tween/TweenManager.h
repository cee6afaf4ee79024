// TweenManager: runs every tween of a World in frame phase 6. Game code makes
// tweens through the Tweens helpers and controls them through Tween handles;
// this class is the pool behind both.
//
// Layout for speed: each tween is a 48-byte hot record (target, from/to,
// timing, curve, flags) in chunked storage that never moves, a small extra
// record (generation, delay, the ends' fourth lanes) a running step never
// reads, and a cold record (callbacks, path tables, sequence items) touched
// only when a flag says so. The frame loop walks records and handle slots in
// creation order, which the hardware prefetcher follows. The nodes are the
// cost: runs of plain node tweens of one kind (positions, scales, rotations)
// are worked out a block at a time, each node's line asked for when its value
// is known and written once the next block is worked out, so many lines are on
// their way at once. Slots, path tables and item lists are reused, so a steady
// game allocates nothing per tween (callbacks whose captures exceed
// std::function's small buffer aside).
//
// Lifetime rules: a tween's target is held by id; when it is destroyed the
// tween dies without callbacks. A tween does not look at its target's active
// or enabled state: on a deactivated node (or a disabled component) it runs on
// and completes, callbacks and all, and a node activated again stands where
// its tweens have taken it. Completions carry game state (a panel hides at the
// end of its fade, a tutorial removes itself), so pausing them with the node
// could leave them waiting for ever; an inactive node is neither drawn nor in
// the physics, so its moving is unseen. Whoever wants a tween to stop with a
// node kills the node's tweens when deactivating it, as Panel::Active does.
// Handles reach the manager that made them, whichever World is current. Killed tweens are released
// only at the end of Advance, never while one of their callbacks runs, so killing or completing
// anything from inside any callback is safe. Tweens made inside a callback
// take their first step in the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace engine {

class Node;

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The live manager with this id (what a Tween handle names), null once it is gone.
  static TweenManager* FromId(uint32_t id);
  uint32_t Id() const { return id_; }

  void Advance(float dt);  // frame phase 6
  void KillAll();          // without completing: no callbacks run

  // Every running tween (and sequence) on `target`: for a node, the tweens on
  // the node and on its components (a widget's scale and its alpha alike); for
  // a component, the tweens on it. Tweens that the callbacks run by a complete
  // make are left running.
  void Kill(const Object& target, bool complete = false);
  void Complete(const Object& target, bool withCallbacks = true);
  int CountOn(const Object& target) const;  // running tweens on it
  // The same for the tweens whose target is exactly `target` (a node's own
  // tweens, not its components').
  void KillExact(const Object& target, bool complete = false);
  void CompleteExact(const Object& target, bool withCallbacks = true);
  int CountExact(const Object& target) const;
  size_t ActiveCount() const;  // running tweens, sequences count once

 private:
  friend class Tween;
  friend class Sequence;
  friend class Tweens;

  enum class Kind : uint8_t {
    Move,
    LocalMove,
    MoveAxis,
    LocalMoveAxis,
    Rotate,
    LocalRotate,
    RotateEuler,
    LocalRotateEuler,
    LookAt,
    Scale,
    Path,
    LocalPath,
    Float,
    Value,
    Sequence,
  };
  // The shapes a generic value tween can carry, packed into a Vec4.
  enum class ValueKind : uint8_t { Float, Vec2, Vec3, Vec4, Quat };

  enum Flag : uint8_t {
    kDead = 1,
    kPaused = 2,
    kStarted = 4,
    kNested = 8,      // driven by a sequence
    kHasUpdate = 16,  // has an update callback
    kChildDone = 32,  // a nested tween finished in its sequence's current pass
    kPingPong = 64,
  };

  // The fields a step reads and writes, 48 bytes: four records in three lines,
  // so a frame of position tweens moves a quarter less of them. The ends are
  // three lanes; the fourth of a rotation or a Vec4 value is in Extra.
  struct alignas(16) Slot {
    ObjectId target;
    Vec3 from{0};
    Vec3 to{0};
    float elapsed = 0;  // seconds into the current pass
    float duration = 0;
    int16_t loops = 1;  // passes in all, -1 for ever
    int16_t pass = 0;   // passes finished (only its parity when for ever)
    Kind kind = Kind::Move;
    uint8_t flags = 0;  // beside the kind and the curve: the frame loop tests them at once
    Ease ease = kDefaultEase;
    uint8_t axis = 0;
  };
  // What a running step does not read, dense beside the slots.
  struct Extra {
    uint32_t generation = 0;
    float delay = 0;  // seconds still to wait; zero once started
    float fromW = 0;  // fourth lanes of the ends
    float toW = 0;
  };

  struct Item {  // one entry of a sequence's time line
    float start = 0;
    float length = 0;
    uint32_t child = 0;  // slot of a nested tween, 0 for a callback
    uint32_t childGeneration = 0;
    std::function<void()> callback;
  };

  struct Cold {
    std::function<void()> onStart, onUpdate, onComplete;
    std::function<void(int)> onWaypoint;
    std::function<Vec4(Object&)> get;
    std::function<void(Object&, const Vec4&)> set;
    ValueKind valueKind = ValueKind::Float;
    // paths: points[0] is where the node stood when the path started
    std::vector<Vec3> points;
    std::vector<float> lengths;  // arc length at each sample, kPathResolution per segment
    float lookAhead = 0;
    int reached = 0;  // last point reached on this pass
    bool restarted =
        false;  // a pass after the first has begun (start waypoints are not told again)
    bool catmullRom = false;
    Vec3 up{0, 1, 0};
    // sequences
    std::vector<Item> items;
    float seqDuration = 0;
    float seqPrevious = -1;     // time of the last step in this pass, -1 before the first
    float lastAppendStart = 0;  // where Join puts a tween
  };

  static constexpr int kPathResolution = 10;
  // Fast node tweens worked out at a time, their writes held back meanwhile.
  static constexpr size_t kBlock = 32;
  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;

  Slot& At(uint32_t i) { return hot_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  const Slot& At(uint32_t i) const { return hot_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  Extra& ExtraAt(uint32_t i) { return extra_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  const Extra& ExtraAt(uint32_t i) const { return extra_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  Cold& ColdAt(uint32_t i) { return cold_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  std::function<void(float)>& FloatAt(uint32_t i) {
    return floats_[i >> kChunkBits][i & (kChunkSize - 1)];
  }
  // The slot the handle names, or null when it is no longer running.
  Slot* Find(const Tween& t);
  const Slot* Find(const Tween& t) const;

  Tween Create(Kind kind, ObjectId target, float duration);
  Tween CreateNode(Kind kind, Node& node, const Vec4& to, float duration, uint8_t axis = 0);
  Tween CreatePath(Kind kind, Node& node, std::span<const Vec3> waypoints, float duration,
                   PathType type);
  Tween CreateFloat(ObjectId target, float from, float to, float duration,
                    std::function<void(float)> onValue);
  Tween CreateValue(Object& target, ValueKind kind, const Vec4& to, float duration,
                    std::function<Vec4(Object&)> get,
                    std::function<void(Object&, const Vec4&)> set);
  Sequence CreateSequence(ObjectId target);
  enum class Placement : uint8_t { Append, Join, Insert };
  void AddToSequence(const Sequence& seq, Placement where, float time, const Tween& child);
  void AddCallback(const Sequence& seq, float time, std::function<void()> fn);

  // The targets that "on `target`" covers: it, and a node's components.
  struct Targets {
    std::vector<ObjectId> ids;
    bool Has(ObjectId id) const;
  };
  static Targets TargetsOf(const Object& target, bool exact);
  void KillOn(const Targets& targets, bool complete);
  void CompleteOn(const Targets& targets, bool withCallbacks);
  int CountOn(const Targets& targets) const;

  void KillSlot(uint32_t i);
  void CompleteSlot(uint32_t i, bool withCallbacks);
  Object* ResolveTarget(const Slot& s, bool& lost) const;
  bool Alive(uint32_t i, uint32_t generation) const { return ExtraAt(i).generation == generation; }
  uint32_t GenerationOf(uint32_t i) const { return ExtraAt(i).generation; }
  // The ends in four lanes (a rotation's or a Vec4 value's fourth from Extra).
  Vec4 From(uint32_t i) const { return Vec4(At(i).from, ExtraAt(i).fromW); }
  Vec4 To(uint32_t i) const { return Vec4(At(i).to, ExtraAt(i).toW); }
  void SetFrom(uint32_t i, const Vec4& v) {
    At(i).from = Vec3(v);
    ExtraAt(i).fromW = v.w;
  }
  void SetTo(uint32_t i, const Vec4& v) {
    At(i).to = Vec3(v);
    ExtraAt(i).toW = v.w;
  }
  // Captures start values and runs the start callback. False if that killed it.
  bool Begin(uint32_t i, Object* target);
  void Render(uint32_t i, Object* target, int pass, float u);
  void Apply(uint32_t i, Slot& s, Object* target, float e);
  void ApplyPath(uint32_t i, Slot& s, Node& node, float e, bool forward);
  void BuildPath(Cold& c);
  Vec3 PathPoint(const Cold& c, float length) const;
  // A started tween of kind K with no update callback, not dead, nested or
  // paused: the kind and the flags side by side, tested as one number.
  template <Kind K>
  static bool Plain(const Slot& s);
  // The same on the default curve, not ping-pong: most of them, told by one number.
  template <Kind K>
  static bool PlainDefault(const Slot& s);
  // A started tween of a kind without path bookkeeping and with no update
  // callback, one frame on. Slow when its last pass ends: that takes
  // StepTween, the slot untouched.
  enum class FastStep : uint8_t { Inside, Restarted, Slow };
  static FastStep StepFast(Slot& s, float dt, float& e);
  // Steps the run of plain node tweens of kind K (positions, scales,
  // rotations) from active_[k] on and writes their nodes, in order. Returns
  // where the run stopped.
  template <Kind K>
  size_t AdvanceRun(size_t k, size_t count, float dt);
  void StepTween(uint32_t i, Object* target, float dt);
  void Finish(uint32_t i, Object* target);
  void StepSequence(uint32_t i, float dt);
  // Runs a sequence's pass from time `from` (exclusive) to `to`. False if it died.
  bool RenderSequence(uint32_t i, float from, float to);
  void DriveChild(uint32_t i, uint32_t generation, float time, float length);
  void ResetChildren(uint32_t i);
  float LengthOf(uint32_t i);
  void Fire(const std::function<void()>& fn);
  void FireWaypoint(const std::function<void(int)>& fn, int index);
  void Reclaim();
  void ResetCold(Cold& c);

  uint32_t id_;  // unique in the process, never reused
  std::vector<std::unique_ptr<Slot[]>> hot_;
  std::vector<std::unique_ptr<Extra[]>> extra_;
  std::vector<std::unique_ptr<Cold[]>> cold_;
  // Value callbacks of float tweens, dense so that 32 bytes a tween stream by.
  std::vector<std::unique_ptr<std::function<void(float)>[]>> floats_;
  uint32_t capacity_ = 0;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;    // top-level tweens in creation order
  std::vector<uint32_t> released_;  // killed, freed at the next safe point
  bool advancing_ = false;
  bool dirty_ = false;  // active_ holds dead or nested entries
  int depth_ = 0;       // callbacks running
  int muted_ = 0;       // completing without callbacks
};

}  // namespace engine
