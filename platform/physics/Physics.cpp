#include "platform/physics/Physics.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

namespace {

// Colliders wider than this (floors, big zones) would widen every window; they are checked apart.
constexpr float kLargeExtent = 16.0f;
constexpr int kPushPasses = 4;
constexpr int kMaxSubsteps = 64;

// Bitwise: a float compare would never match a NaN with itself. Lane by lane,
// so the numbers just gathered are read back as they were written.
bool SameBits(const Collider::Params& a, const Collider::Params& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  return true;
}

bool KeyLess(uint64_t alo, uint64_t ahi, uint64_t blo, uint64_t bhi) {
  return alo != blo ? alo < blo : ahi < bhi;
}

// Names the chain of ancestors: which body a collider belongs to changes only with it
// (or with bodies coming and going).
uint64_t ChainKey(const Node& node) {
  uint64_t key = 0xcbf29ce484222325ull;
  for (const Node* n = node.Parent(); n; n = n->Parent()) {
    const ObjectId id = n->Id();
    key = (key ^ (static_cast<uint64_t>(id.generation) << 32 | id.index)) * 0x100000001b3ull;
  }
  return key;
}

Rigidbody* FindBody(Node& node) {
  for (Node* n = &node; n; n = n->Parent())
    for (auto& c : n->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get());
          rb && !rb->IsDestroyed() && rb->Registered())
        return rb;
  return nullptr;
}

}  // namespace

Physics::Physics(World& world) : world_(world) {}

Physics::~Physics() = default;

// ---------------------------------------------------------------- registration

void Physics::Register(Collider& collider) {
  if (collider.registered_) return;
  collider.registered_ = true;
  ColliderSlot s;
  s.collider = &collider;
  s.node = &collider.GetNode();
  s.colliderId = collider.Id();
  s.nodeId = collider.GetNode().Id();
  s.side = s.node;
  s.sideId = s.nodeId;
  s.seq = nextSeq_++;
  s.live = true;
  slots_.push_back(std::move(s));
}

void Physics::Unregister(Collider& collider) {
  if (!collider.registered_) return;
  collider.registered_ = false;
  size_t index = slots_.size();
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].colliderId == collider.Id()) index = i;
  if (index == slots_.size()) return;
  const uint64_t seq = slots_[index].seq;
  const ObjectId goneNode = slots_[index].nodeId;
  RemoveSlot(index);

  // Its pairs end now; contacts left with none end too.
  std::vector<uint64_t> ended;
  std::erase_if(pairs_, [&](const ColliderPair& p) {
    if (p.lo != seq && p.hi != seq) return false;
    for (uint64_t serial : p.contacts)
      if (Contact* c = serial ? FindContact(serial) : nullptr; c && --c->count == 0)
        ended.push_back(serial);
    return true;
  });
  // The state is whole before any game code runs.
  struct Leave {
    Handle<Node> told;
    ObjectId otherId;
    Handle<Node> other;
  };
  std::vector<Leave> leaves;
  for (uint64_t serial : ended) {
    Contact* c = FindContact(serial);
    if (!c) continue;
    if (c->toFirst && c->firstId != goneNode) leaves.push_back({c->first, c->secondId, c->second});
    if (c->toSecond && c->secondId != goneNode) leaves.push_back({c->second, c->firstId, c->first});
    EraseContact(serial);
  }
  // The gone side may already read as destroyed (its node, or its body's node
  // above it); it still exists for this call.
  Node& goneRef = collider.GetNode();
  auto resolve = [&](const Leave& l) -> Node* {
    if (Node* n = l.other.Get()) return n;
    for (Node* n = &goneRef; n; n = n->Parent())
      if (n->Id() == l.otherId) return n;
    return nullptr;
  };
  for (auto& l : leaves)
    if (Node* told = l.told.Get())
      if (Node* other = resolve(l)) world_.SendTriggerExit(*told, *other);
}

void Physics::RemoveSlot(size_t index) {
  const size_t last = slots_.size() - 1;
  std::erase_if(solids_.order, [&](const SortEntry& e) { return e.slot == index; });
  if (index != last)
    for (auto& e : solids_.order)
      if (e.slot == last) e.slot = static_cast<uint32_t>(index);
  if (index != last) slots_[index] = std::move(slots_[last]);
  slots_.pop_back();
  // The grid and the large lists go by slot.
  triggersDirty_ = solidsDirty_ = true;
}

void Physics::Register(Rigidbody& body) {
  if (body.registered_) return;
  body.registered_ = true;
  bodies_.push_back({&body, body.Id()});
  ++bodyEpoch_;
}

void Physics::Unregister(Rigidbody& body) {
  if (!body.registered_) return;
  body.registered_ = false;
  std::erase_if(bodies_, [&](const BodySlot& b) { return b.bodyId == body.Id(); });
  ++bodyEpoch_;
}

// ---------------------------------------------------------------- contacts

// Contacts are made with rising serials and erased in place, so they stay sorted by serial.
Physics::Contact* Physics::FindContact(uint64_t serial) {
  auto it = std::lower_bound(contacts_.begin(), contacts_.end(), serial,
                             [](const Contact& c, uint64_t s) { return c.serial < s; });
  return it != contacts_.end() && it->serial == serial ? &*it : nullptr;
}

Physics::Contact* Physics::FindContact(ObjectId a, ObjectId b, bool oneSided) {
  for (auto& c : contacts_)
    if (c.oneSided == oneSided &&
        ((c.firstId == a && c.secondId == b) || (!oneSided && c.firstId == b && c.secondId == a)))
      return &c;
  return nullptr;
}

// The contact between two nodes, made when new; counts one more pair in it.
uint64_t Physics::Join(ObjectId firstId, Node* first, ObjectId secondId, Node* second,
                       bool oneSided) {
  Contact* c = FindContact(firstId, secondId, oneSided);
  if (!c) {
    Contact fresh;
    fresh.serial = nextContact_++;
    fresh.firstId = firstId;
    fresh.secondId = secondId;
    fresh.first = Handle<Node>(first);
    fresh.second = Handle<Node>(second);
    fresh.oneSided = oneSided;
    contacts_.push_back(fresh);
    c = &contacts_.back();
  }
  Touch(*c);
  ++c->count;
  return c->serial;
}

// Counts the pair of colliders f (the trigger side) and s in the contacts it
// makes: between the reported nodes, then for each collider below its body.
void Physics::Link(const ColliderSlot& f, const ColliderSlot& s, ColliderPair& pair) {
  pair.contacts = {Join(f.sideId, f.side, s.sideId, s.side, false),
                   f.nodeId != f.sideId ? Join(f.nodeId, f.node, s.sideId, s.side, true) : 0,
                   s.nodeId != s.sideId ? Join(s.nodeId, s.node, f.sideId, f.side, true) : 0};
  pair.firstSide = f.sideId;
  pair.secondSide = s.sideId;
}

void Physics::Release(const ColliderPair& pair) {
  for (uint64_t serial : pair.contacts)
    if (Contact* c = serial ? FindContact(serial) : nullptr) {
      Touch(*c);
      --c->count;
    }
}

void Physics::EraseContact(uint64_t serial) {
  if (Contact* c = FindContact(serial)) contacts_.erase(contacts_.begin() + (c - contacts_.data()));
}

bool Physics::InContact(const Node& a, const Node& b) const {
  for (auto& c : contacts_)
    if ((c.toFirst || c.toSecond) && ((c.firstId == a.Id() && c.secondId == b.Id()) ||
                                      (c.firstId == b.Id() && c.secondId == a.Id())))
      return true;
  return false;
}

void Physics::Touch(Contact& c) {
  if (c.touched) return;
  c.touched = true;
  c.before = c.count;
  touched_.push_back(c.serial);
}

// ---------------------------------------------------------------- the step

// The known kinds read inline: this runs for every collider every step.
inline Collider::Params Physics::ParamsOf(const Collider& c) {
  switch (c.kind_) {
    case Collider::Kind::Box:
      return static_cast<const BoxCollider&>(c).BoxCollider::ShapeParams();
    case Collider::Kind::Sphere:
      return static_cast<const SphereCollider&>(c).SphereCollider::ShapeParams();
    case Collider::Kind::Capsule:
      return static_cast<const CapsuleCollider&>(c).CapsuleCollider::ShapeParams();
    default:
      return c.ShapeParams();
  }
}

// As SameBits(ParamsOf(c), p), reading the known kinds' fields straight.
inline bool Physics::SameParams(const Collider& c, const Collider::Params& p) {
  const auto same = [](float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
  };
  const bool centre = same(c.center.x, p[0]) & same(c.center.y, p[1]) & same(c.center.z, p[2]);
  switch (c.kind_) {
    case Collider::Kind::Box: {
      const Vec3& size = static_cast<const BoxCollider&>(c).size;
      return centre & same(size.x, p[3]) & same(size.y, p[4]) & same(size.z, p[5]) & same(0, p[6]) &
             same(0, p[7]);
    }
    case Collider::Kind::Sphere:
      return centre & same(static_cast<const SphereCollider&>(c).radius, p[3]) & same(0, p[4]) &
             same(0, p[5]) & same(0, p[6]) & same(0, p[7]);
    case Collider::Kind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      return centre & same(capsule.radius, p[3]) & same(capsule.height, p[4]) &
             same(capsule.vertical ? 1.0f : 0.0f, p[5]) & same(0, p[6]) & same(0, p[7]);
    }
    default:
      return SameBits(c.ShapeParams(), p);
  }
}

void Physics::Step(float dt) {
  if (slots_.empty()) return;
  Refresh();
  RebuildStatics();
  MoveBodies(dt);
  FindPairs();
  UpdateContacts();
  Deliver();
}

void Physics::Refresh() {
  bodyColliders_.clear();
  for (BodySlot& b : bodies_) b.dead = b.body->IsDestroyed();
  const bool bodiesChanged = seenBodyEpoch_ != bodyEpoch_;
  seenBodyEpoch_ = bodyEpoch_;
  for (size_t i = 0; i < slots_.size(); ++i) {
    ColliderSlot& s = slots_[i];
    Collider& c = *s.collider;
    // Most static colliders never change: this is all they cost.
    if (s.bodySlot < 0 && s.keyValid && !bodiesChanged && !c.IsDestroyed() &&
        s.node->PoseStamp() == s.poseStamp && c.isTrigger == s.trigger && SameParams(c, s.params))
      continue;
    s.live = !c.IsDestroyed();
    if (!s.live) {  // keeps its contacts until its disable step
      MarkDirty(s.group);
      s.group = Group::None;
      continue;
    }
    Node& node = *s.node;
    const uint64_t stamp = node.PoseStamp();
    const bool moved = stamp != s.poseStamp;
    // Every live collider is looked at each step, so one epoch for all of them will do.
    bool lookUp = bodiesChanged || !s.keyValid || (s.bodySlot >= 0 && bodies_[s.bodySlot].dead);
    // Re-parenting anywhere above changes the pose stamp, so the chain is read only then.
    uint64_t chain = s.chain;
    if (moved || lookUp) {
      chain = ChainKey(node);
      lookUp = lookUp || chain != s.chain;
    }
    if (lookUp) {
      Rigidbody* rb = FindBody(node);
      s.bodySlot = -1;
      for (size_t j = 0; rb && j < bodies_.size(); ++j)
        if (bodies_[j].bodyId == rb->Id()) s.bodySlot = static_cast<int>(j);
      s.side = s.bodySlot >= 0 ? &rb->GetNode() : s.node;
      s.sideId = s.side->Id();
      s.chain = chain;
    }
    s.trigger = c.isTrigger;
    const Collider::Params params = ParamsOf(c);
    bool rebuilt = false;
    if (!s.keyValid || moved || !SameBits(params, s.params)) {
      s.params = params;
      s.poseStamp = stamp;
      s.keyValid = true;
      s.shape = c.CurrentShape();
      rebuilt = true;
      const Aabb& b = s.shape.Bounds();
      s.large = b.max.x - b.min.x > kLargeExtent;
      // The grid takes only finite bounds of bounded size on the floor plane.
      const Vec3 e = b.max - b.min;
      s.gridable = !s.large && e.x <= StaticGrid::kMaxExtent && e.z <= StaticGrid::kMaxExtent &&
                   std::isfinite(b.min.x) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
                   std::isfinite(b.max.z);
    }
    Group group = Group::None;
    if (s.bodySlot >= 0)
      bodyColliders_.push_back(static_cast<uint32_t>(i));
    else if (s.trigger)
      group = s.gridable ? Group::Trigger : Group::LargeTrigger;
    else
      group = s.large ? Group::LargeSolid : Group::Solid;
    if (group != s.group) {
      MarkDirty(s.group);
      MarkDirty(group);
    } else if (rebuilt) {
      MarkDirty(group);
    }
    s.group = group;
  }
}

void Physics::MarkDirty(Group group) {
  if (group == Group::Trigger || group == Group::LargeTrigger) triggersDirty_ = true;
  if (group == Group::Solid || group == Group::LargeSolid) solidsDirty_ = true;
}

void Physics::RebuildStatics() {
  if (triggersDirty_) {
    triggersDirty_ = false;
    gridItems_.clear();
    largeTriggers_.clear();
    for (size_t i = 0; i < slots_.size(); ++i) {
      const ColliderSlot& s = slots_[i];
      if (s.group == Group::Trigger)
        gridItems_.push_back({s.shape.Bounds(), static_cast<uint32_t>(i)});
      else if (s.group == Group::LargeTrigger)
        largeTriggers_.push_back(static_cast<uint32_t>(i));
    }
    triggers_.Build(gridItems_);
  }
  if (solidsDirty_) {
    solidsDirty_ = false;
    RebuildSolids();
    largeSolids_.clear();
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].group == Group::LargeSolid) largeSolids_.push_back(static_cast<uint32_t>(i));
  }
}

void Physics::RebuildSolids() {
  StaticList& list = solids_;
  const Group group = Group::Solid;
  // Members keep their order; newcomers join at the end by registration, so that
  // among equal keys the older collider stays first.
  std::erase_if(list.order, [&](SortEntry& e) {
    ColliderSlot& s = slots_[e.slot];
    if (s.group != group) return true;
    s.listed = true;
    e.bounds = s.shape.Bounds();
    return false;
  });
  newMembers_.clear();
  for (size_t i = 0; i < slots_.size(); ++i) {
    ColliderSlot& s = slots_[i];
    if (s.group == group && !s.listed) newMembers_.push_back(static_cast<uint32_t>(i));
    s.listed = false;
  }
  std::sort(newMembers_.begin(), newMembers_.end(),
            [&](uint32_t a, uint32_t b) { return slots_[a].seq < slots_[b].seq; });
  for (uint32_t i : newMembers_) list.order.push_back({slots_[i].shape.Bounds(), i});
  // Insertion sort: the order of the last change is nearly right.
  auto& order = list.order;
  for (size_t i = 1; i < order.size(); ++i) {
    const SortEntry e = order[i];
    size_t j = i;
    while (j > 0 && order[j - 1].bounds.min.x > e.bounds.min.x) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = e;
  }
  list.maxExtent = 0;
  for (const SortEntry& e : order)
    list.maxExtent = std::max(list.maxExtent, e.bounds.max.x - e.bounds.min.x);
}

// In the order the old single sorted list gave: by lowest x, then the large ones by slot.
template <class Fn>
void Physics::QuerySolids(const Aabb& box, Fn&& fn) const {
  const StaticList& list = solids_;
  const float from = box.min.x - list.maxExtent;
  auto it = std::lower_bound(list.order.begin(), list.order.end(), from,
                             [](const SortEntry& e, float v) { return e.bounds.min.x < v; });
  for (; it != list.order.end() && it->bounds.min.x <= box.max.x; ++it) {
    // Without branches until the end: most candidates fail, in no predictable pattern.
    const Aabb& b = it->bounds;
    const bool hit = (b.max.x >= box.min.x) & (b.min.y <= box.max.y) & (b.max.y >= box.min.y) &
                     (b.min.z <= box.max.z) & (b.max.z >= box.min.z);
    if (hit) fn(it->slot);
  }
  for (uint32_t i : largeSolids_)
    if (slots_[i].shape.Bounds().Overlaps(box)) fn(i);
}

void Physics::MoveBodies(float dt) {
  // The colliders of each body, grouped by a counting pass.
  bodyStart_.assign(bodies_.size() + 1, 0);
  for (uint32_t i : bodyColliders_) ++bodyStart_[slots_[i].bodySlot + 1];
  for (size_t j = 0; j < bodies_.size(); ++j) bodyStart_[j + 1] += bodyStart_[j];
  bodyList_.resize(bodyColliders_.size());
  bodyFill_.assign(bodyStart_.begin(), bodyStart_.end() - 1);
  for (uint32_t i : bodyColliders_) bodyList_[bodyFill_[slots_[i].bodySlot]++] = i;

  const bool anySolids = !solids_.order.empty() || !largeSolids_.empty();
  for (size_t j = 0; j < bodies_.size(); ++j) {
    if (bodies_[j].dead) continue;
    Rigidbody* rb = bodies_[j].body;
    if (rb->isKinematic) continue;
    const Vec3 d = rb->velocity * dt;
    footprints_.clear();
    if (anySolids) {
      circles_.clear();
      Aabb swept{Vec3(1e30f), Vec3(-1e30f)};
      for (uint32_t k = bodyStart_[j]; k < bodyStart_[j + 1]; ++k) {
        const ColliderSlot& s = slots_[bodyList_[k]];
        if (s.trigger || s.shape.kind() != Shape::Kind::Round) continue;
        Circle c;
        s.shape.FloorCircle(c.center, c.radius, c.bottom, c.top);
        circles_.push_back(c);
        const Aabb& b = s.shape.Bounds();
        swept.min = glm::min(swept.min, glm::min(b.min, b.min + d));
        swept.max = glm::max(swept.max, glm::max(b.max, b.max + d));
      }
      if (!circles_.empty()) {
        swept.min -= Vec3(0.01f);
        swept.max += Vec3(0.01f);
        QuerySolids(swept,
                    [&](uint32_t i) { footprints_.push_back(slots_[i].shape.FloorFootprint()); });
      }
    }

    Vec3 offset = d;
    normals_.clear();
    if (!footprints_.empty()) {
      // Steps of at most half the thinnest radius, so a wall is never jumped.
      float minRadius = circles_[0].radius;
      for (auto& c : circles_) minRadius = std::min(minRadius, c.radius);
      const float run = glm::length(Vec2(d.x, d.z));
      int steps = 1;
      if (minRadius > 1e-4f)
        steps = std::clamp(static_cast<int>(std::ceil(run / (0.5f * minRadius))), 1, kMaxSubsteps);
      offset = Vec3(0);
      for (int step = 0; step < steps; ++step) {
        const Vec3 before = offset;
        offset += d / static_cast<float>(steps);
        for (int pass = 0; pass < kPushPasses; ++pass) {
          bool pushed = false;
          for (const Circle& circle : circles_) {
            Vec2 c = circle.center + Vec2(offset.x, offset.z);
            const Vec2 prev = circle.center + Vec2(before.x, before.z);
            const float bottom = circle.bottom + offset.y, top = circle.top + offset.y;
            for (const Footprint& f : footprints_) {
              if (f.top <= bottom + rb->stepOffset || f.bottom >= top) continue;
              Vec2 push, normal;
              if (!f.PushOut(c, circle.radius, prev, push, normal)) continue;
              offset.x += push.x;
              offset.z += push.y;
              c += push;
              normals_.push_back(normal);
              pushed = true;
            }
          }
          if (!pushed) break;
        }
      }
    }
    if (offset != Vec3(0)) {
      Node& node = rb->GetNode();
      node.SetPosition(node.Position() + offset);
      for (uint32_t k = bodyStart_[j]; k < bodyStart_[j + 1]; ++k)
        slots_[bodyList_[k]].shape.Translate(offset);
    }
    // What pressed into a wall is gone from the velocity; the slide stays.
    for (const Vec2& n : normals_) {
      const float into = rb->velocity.x * n.x + rb->velocity.z * n.y;
      if (into < 0) {
        rb->velocity.x -= n.x * into;
        rb->velocity.z -= n.y * into;
      }
    }
  }
}

void Physics::FindPairs() {
  candidates_.clear();
  // Body colliders against the static ones: a solid meets only triggers.
  for (uint32_t i : bodyColliders_) {
    const ColliderSlot& s = slots_[i];
    auto visit = [&](uint32_t k) { AddCandidate(i, k); };
    triggers_.Query(s.shape.Bounds(), visit);
    for (uint32_t k : largeTriggers_)
      if (slots_[k].shape.Bounds().Overlaps(s.shape.Bounds())) visit(k);
    if (s.trigger) QuerySolids(s.shape.Bounds(), visit);
  }
  // Body colliders among themselves: sweep along x, each pair once.
  moving_.clear();
  for (uint32_t i : bodyColliders_) moving_.push_back({slots_[i].shape.Bounds(), i});
  std::sort(moving_.begin(), moving_.end(),
            [](const SortEntry& a, const SortEntry& b) { return a.bounds.min.x < b.bounds.min.x; });
  for (size_t a = 0; a < moving_.size(); ++a) {
    const Aabb& box = moving_[a].bounds;
    for (size_t b = a + 1; b < moving_.size() && moving_[b].bounds.min.x <= box.max.x; ++b) {
      if (!moving_[b].bounds.Overlaps(box)) continue;
      // The older one asks, as it does for every pair.
      uint32_t i = moving_[a].slot, k = moving_[b].slot;
      if (slots_[k].seq < slots_[i].seq) std::swap(i, k);
      AddCandidate(i, k);
    }
  }
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Candidate& a, const Candidate& b) { return KeyLess(a.lo, a.hi, b.lo, b.hi); });
}

// Collider i is on a body; k is static, or on a body and registered later.
void Physics::AddCandidate(uint32_t i, uint32_t k) {
  const ColliderSlot& s = slots_[i];
  const ColliderSlot& t = slots_[k];
  if (!s.trigger && !t.trigger) return;
  if (t.bodySlot >= 0 && t.bodySlot == s.bodySlot) return;
  if (t.nodeId == s.nodeId || !s.shape.Overlaps(t.shape)) return;
  uint32_t first;
  if (s.trigger != t.trigger)
    first = s.trigger ? i : k;
  else
    first = t.bodySlot < 0 ? k : i;
  const uint32_t second = first == i ? k : i;
  candidates_.push_back({std::min(s.seq, t.seq), std::max(s.seq, t.seq), first, second});
}

void Physics::UpdateContacts() {
  nextPairs_.clear();
  touched_.clear();
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < candidates_.size()) {
    const bool takeOld = j == candidates_.size() ||
                         (i < pairs_.size() && KeyLess(pairs_[i].lo, pairs_[i].hi,
                                                       candidates_[j].lo, candidates_[j].hi));
    const bool takeNew = i == pairs_.size() ||
                         (j < candidates_.size() && KeyLess(candidates_[j].lo, candidates_[j].hi,
                                                            pairs_[i].lo, pairs_[i].hi));
    if (takeOld) {
      const ColliderPair& p = pairs_[i++];
      if (!p.a.Get() || !p.b.Get()) {
        nextPairs_.push_back(p);  // a destroyed side: its disable step ends this
        continue;
      }
      Release(p);
    } else if (takeNew) {
      const Candidate& n = candidates_[j++];
      const ColliderSlot& f = slots_[n.first];
      const ColliderSlot& s = slots_[n.second];
      const Handle<Collider> fh(f.collider), sh(s.collider);
      ColliderPair pair;
      pair.lo = n.lo;
      pair.hi = n.hi;
      pair.a = f.seq < s.seq ? fh : sh;
      pair.b = f.seq < s.seq ? sh : fh;
      Link(f, s, pair);
      nextPairs_.push_back(pair);
    } else {
      ColliderPair pair = pairs_[i++];
      const Candidate& n = candidates_[j++];
      const ColliderSlot& f = slots_[n.first];
      const ColliderSlot& s = slots_[n.second];
      if (pair.firstSide != f.sideId || pair.secondSide != s.sideId) {
        Release(pair);
        Link(f, s, pair);
      }
      nextPairs_.push_back(pair);
    }
  }
  std::swap(pairs_, nextPairs_);

  // Leaves first, then enters, each in the order of the pairs.
  events_.clear();
  enters_.clear();
  for (uint64_t serial : touched_) {
    Contact* c = FindContact(serial);
    if (!c) continue;
    c->touched = false;
    if (c->count <= 0) {
      if (c->toFirst || c->toSecond)
        events_.push_back({false, serial, c->first, c->second, c->toFirst, c->toSecond});
      EraseContact(serial);
    } else if (c->before == 0) {
      enters_.push_back({true, serial, c->first, c->second, true, !c->oneSided});
    }
  }
  events_.insert(events_.end(), enters_.begin(), enters_.end());
}

void Physics::Deliver() {
  if (events_.empty()) return;
  // Handlers may register or drop colliders; what is being delivered stays apart.
  std::swap(delivering_, events_);
  events_.clear();
  for (const Event& e : delivering_) {
    // Checked before each side: an earlier handler may have ended either node or the contact.
    auto bothAlive = [&] { return e.first.Get() && e.second.Get(); };
    if (e.enter) {
      if (Contact* c = FindContact(e.contact); c && bothAlive()) {
        c->toFirst = true;
        world_.SendTriggerEnter(*e.first.Get(), *e.second.Get());
      }
      if (Contact* c = FindContact(e.contact); c && e.toSecond && bothAlive()) {
        c->toSecond = true;
        world_.SendTriggerEnter(*e.second.Get(), *e.first.Get());
      }
    } else {
      if (e.toFirst && bothAlive()) world_.SendTriggerExit(*e.first.Get(), *e.second.Get());
      if (e.toSecond && bothAlive()) world_.SendTriggerExit(*e.second.Get(), *e.first.Get());
    }
  }
}

}  // namespace engine
