#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Colliders wider than this (floors, big zones) would widen every window; they are checked apart.
constexpr float kLargeExtent = 16.0f;
constexpr int kPushPasses = 4;
constexpr int kMaxSubsteps = 64;

bool KeyLess(uint64_t alo, uint64_t ahi, uint64_t blo, uint64_t bhi) {
  return alo != blo ? alo < blo : ahi < bhi;
}

Rigidbody* FindBody(Node& node) {
  for (Node* n = &node; n; n = n->Parent())
    for (auto& c : n->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get());
          rb && !rb->IsDestroyed() && rb->Registered())
        return rb;
  return nullptr;
}

struct Circle {
  Vec2 center;
  float radius, bottom, top;
};

}  // namespace

Physics::Physics(World& world) : world_(world) {}

Physics::~Physics() = default;

// ---------------------------------------------------------------- registration

void Physics::Register(Collider& collider) {
  if (collider.registered_) return;
  collider.registered_ = true;
  ColliderSlot s;
  s.collider = Handle<Collider>(collider);
  s.colliderId = collider.Id();
  s.node = collider.GetNode().GetHandle();
  s.nodeId = collider.GetNode().Id();
  s.seq = nextSeq_++;
  s.live = true;
  s.bodyEpoch = 0;  // look its body up at the next step
  s.shape = collider.CurrentShape();
  order_.push_back({s.shape.Bounds(), static_cast<uint32_t>(slots_.size()), false});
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
    if (Contact* c = FindContact(p.contact); c && --c->count == 0) ended.push_back(c->serial);
    return true;
  });
  // The state is whole before any game code runs.
  struct Leave {
    Handle<Node> survivor, gone;
  };
  std::vector<Leave> leaves;
  for (uint64_t serial : ended) {
    Contact* c = FindContact(serial);
    if (!c) continue;
    if (c->firstId == goneNode) {
      if (c->toSecond) leaves.push_back({c->second, c->first});
    } else if (c->toFirst) {
      leaves.push_back({c->first, c->second});
    }
    EraseContact(serial);
  }
  // The gone side may already read as destroyed; it still exists for this call.
  Node& goneRef = collider.GetNode();
  for (auto& l : leaves)
    if (Node* s = l.survivor.Get()) world_.SendTriggerExit(*s, goneRef);
}

void Physics::RemoveSlot(size_t index) {
  const size_t last = slots_.size() - 1;
  std::erase_if(order_, [&](const SortEntry& e) { return e.slot == index; });
  if (index != last) {
    slots_[index] = std::move(slots_[last]);
    for (auto& e : order_)
      if (e.slot == last) e.slot = static_cast<uint32_t>(index);
  }
  slots_.pop_back();
}

void Physics::Register(Rigidbody& body) {
  if (body.registered_) return;
  body.registered_ = true;
  bodies_.push_back({Handle<Rigidbody>(body), body.Id()});
  ++bodyEpoch_;
}

void Physics::Unregister(Rigidbody& body) {
  if (!body.registered_) return;
  body.registered_ = false;
  std::erase_if(bodies_, [&](const BodySlot& b) { return b.bodyId == body.Id(); });
  ++bodyEpoch_;
}

// ---------------------------------------------------------------- contacts

Physics::Contact* Physics::FindContact(uint64_t serial) {
  for (auto& c : contacts_)
    if (c.serial == serial) return &c;
  return nullptr;
}

Physics::Contact* Physics::FindContact(ObjectId a, ObjectId b) {
  for (auto& c : contacts_)
    if ((c.firstId == a && c.secondId == b) || (c.firstId == b && c.secondId == a)) return &c;
  return nullptr;
}

void Physics::EraseContact(uint64_t serial) {
  std::erase_if(contacts_, [&](const Contact& c) { return c.serial == serial; });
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

void Physics::Step(float dt) {
  if (slots_.empty()) return;
  Refresh();
  SortOrder();
  MoveBodies(dt);
  SortOrder();
  FindPairs();
  UpdateContacts();
  Deliver();
}

void Physics::Refresh() {
  maxExtent_ = 0;
  large_.clear();
  bodyColliders_.clear();
  for (size_t i = 0; i < slots_.size(); ++i) {
    ColliderSlot& s = slots_[i];
    Collider* c = s.collider.Get();
    s.live = c != nullptr;
    if (!s.live) continue;  // keeps its contacts until its disable step
    Node& node = c->GetNode();
    const Node* parent = node.Parent();
    const ObjectId parentId = parent ? parent->Id() : ObjectId{};
    Rigidbody* rb = s.body.Get();
    if (s.bodyEpoch != bodyEpoch_ || parentId != s.parentId || (s.body.Id() && !rb)) {
      rb = FindBody(node);
      s.body = Handle<Rigidbody>(rb);
      s.bodySlot = -1;
      for (size_t j = 0; rb && j < bodies_.size(); ++j)
        if (bodies_[j].bodyId == rb->Id()) s.bodySlot = static_cast<int>(j);
      s.parentId = parentId;
      s.bodyEpoch = bodyEpoch_;
    }
    s.trigger = c->isTrigger;
    if (!ShapeUnchanged(s, *c)) s.shape = c->CurrentShape();
    const Aabb& b = s.shape.Bounds();
    const float extent = b.max.x - b.min.x;
    s.large = extent > kLargeExtent;
    if (s.large)
      large_.push_back(static_cast<uint32_t>(i));
    else
      maxExtent_ = std::max(maxExtent_, extent);
    if (s.bodySlot >= 0) bodyColliders_.push_back(static_cast<uint32_t>(i));
  }
}

bool Physics::ShapeUnchanged(ColliderSlot& s, const Collider& collider) {
  bool same = s.keyValid;
  const Collider::Params params = collider.ShapeParams();
  if (params != s.params) {
    s.params = params;
    same = false;
  }
  const uint64_t stamp = collider.GetNode().PoseStamp();
  if (stamp != s.poseStamp) {
    s.poseStamp = stamp;
    same = false;
  }
  s.keyValid = true;
  return same;
}

void Physics::SortOrder() {
  bounds_.resize(slots_.size());
  searchable_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    bounds_[i] = slots_[i].shape.Bounds();
    searchable_[i] = slots_[i].live && !slots_[i].large;
  }
  for (auto& e : order_) {
    e.bounds = bounds_[e.slot];
    e.searchable = searchable_[e.slot];
  }
  // Insertion sort: the order of the last step is nearly right.
  for (size_t i = 1; i < order_.size(); ++i) {
    const SortEntry e = order_[i];
    size_t j = i;
    while (j > 0 && order_[j - 1].bounds.min.x > e.bounds.min.x) {
      order_[j] = order_[j - 1];
      --j;
    }
    order_[j] = e;
  }
}

template <class Fn>
void Physics::Query(const Aabb& box, Fn&& fn) const {
  const float from = box.min.x - maxExtent_;
  auto it = std::lower_bound(order_.begin(), order_.end(), from,
                             [](const SortEntry& e, float v) { return e.bounds.min.x < v; });
  for (; it != order_.end() && it->bounds.min.x <= box.max.x; ++it) {
    // Without branches until the end: most candidates fail, in no predictable pattern.
    const Aabb& b = it->bounds;
    const bool hit = it->searchable & (b.max.x >= box.min.x) & (b.min.y <= box.max.y) &
                     (b.max.y >= box.min.y) & (b.min.z <= box.max.z) & (b.max.z >= box.min.z);
    if (hit) fn(it->slot);
  }
  for (uint32_t i : large_)
    if (slots_[i].shape.Bounds().Overlaps(box)) fn(i);
}

void Physics::MoveBodies(float dt) {
  // The colliders of each body, grouped by a counting pass.
  bodyStart_.assign(bodies_.size() + 1, 0);
  for (uint32_t i : bodyColliders_) ++bodyStart_[slots_[i].bodySlot + 1];
  for (size_t j = 0; j < bodies_.size(); ++j) bodyStart_[j + 1] += bodyStart_[j];
  bodyList_.resize(bodyColliders_.size());
  {
    std::vector<uint32_t> fill(bodyStart_.begin(), bodyStart_.end() - 1);
    for (uint32_t i : bodyColliders_) bodyList_[fill[slots_[i].bodySlot]++] = i;
  }

  std::vector<Circle> circles;
  std::vector<Vec2> normals;
  for (size_t j = 0; j < bodies_.size(); ++j) {
    Rigidbody* rb = bodies_[j].body.Get();
    if (!rb || rb->isKinematic) continue;
    const Vec3 d = rb->velocity * dt;
    circles.clear();
    Aabb swept{Vec3(1e30f), Vec3(-1e30f)};
    for (uint32_t k = bodyStart_[j]; k < bodyStart_[j + 1]; ++k) {
      const ColliderSlot& s = slots_[bodyList_[k]];
      if (s.trigger || s.shape.kind() != Shape::Kind::Round) continue;
      Circle c;
      s.shape.FloorCircle(c.center, c.radius, c.bottom, c.top);
      circles.push_back(c);
      const Aabb& b = s.shape.Bounds();
      swept.min = glm::min(swept.min, glm::min(b.min, b.min + d));
      swept.max = glm::max(swept.max, glm::max(b.max, b.max + d));
    }
    solids_.clear();
    if (!circles.empty()) {
      swept.min -= Vec3(0.01f);
      swept.max += Vec3(0.01f);
      Query(swept, [&](uint32_t i) {
        const ColliderSlot& s = slots_[i];
        if (s.bodySlot < 0 && !s.trigger) solids_.push_back(s.shape.FloorFootprint());
      });
    }

    Vec3 offset = d;
    normals.clear();
    if (!solids_.empty()) {
      // Steps of at most half the thinnest radius, so a wall is never jumped.
      float minRadius = circles[0].radius;
      for (auto& c : circles) minRadius = std::min(minRadius, c.radius);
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
          for (const Circle& circle : circles) {
            Vec2 c = circle.center + Vec2(offset.x, offset.z);
            const Vec2 prev = circle.center + Vec2(before.x, before.z);
            const float bottom = circle.bottom + offset.y, top = circle.top + offset.y;
            for (const Footprint& f : solids_) {
              if (f.top <= bottom + rb->stepOffset || f.bottom >= top) continue;
              Vec2 push, normal;
              if (!f.PushOut(c, circle.radius, prev, push, normal)) continue;
              offset.x += push.x;
              offset.z += push.y;
              c += push;
              normals.push_back(normal);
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
    for (const Vec2& n : normals) {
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
  for (uint32_t i : bodyColliders_) {
    const ColliderSlot& s = slots_[i];
    Query(s.shape.Bounds(), [&](uint32_t k) {
      if (k == i) return;
      const ColliderSlot& t = slots_[k];
      if (!s.trigger && !t.trigger) return;
      if (t.bodySlot >= 0 && (t.bodySlot == s.bodySlot || t.seq < s.seq)) return;  // once per pair
      if (t.nodeId == s.nodeId || !s.shape.Overlaps(t.shape)) return;
      uint32_t first;
      if (s.trigger != t.trigger)
        first = s.trigger ? i : k;
      else
        first = t.bodySlot < 0 ? k : (s.seq < t.seq ? i : k);
      const uint32_t second = first == i ? k : i;
      candidates_.push_back({std::min(s.seq, t.seq), std::max(s.seq, t.seq), first, second});
    });
  }
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Candidate& a, const Candidate& b) { return KeyLess(a.lo, a.hi, b.lo, b.hi); });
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
      if (Contact* c = FindContact(p.contact)) {
        Touch(*c);
        --c->count;
      }
    } else if (takeNew) {
      const Candidate& n = candidates_[j++];
      const ColliderSlot& f = slots_[n.first];
      const ColliderSlot& s = slots_[n.second];
      Contact* c = FindContact(f.nodeId, s.nodeId);
      if (!c) {
        Contact fresh;
        fresh.serial = nextContact_++;
        fresh.firstId = f.nodeId;
        fresh.secondId = s.nodeId;
        fresh.first = f.node;
        fresh.second = s.node;
        contacts_.push_back(fresh);
        c = &contacts_.back();
      }
      Touch(*c);
      ++c->count;
      nextPairs_.push_back({n.lo, n.hi, f.seq < s.seq ? f.collider : s.collider,
                            f.seq < s.seq ? s.collider : f.collider, c->serial});
    } else {
      nextPairs_.push_back(pairs_[i]);
      ++i;
      ++j;
    }
  }
  std::swap(pairs_, nextPairs_);

  // Leaves first, then enters, each in the order of the pairs.
  events_.clear();
  std::vector<Event> enters;
  for (uint64_t serial : touched_) {
    Contact* c = FindContact(serial);
    if (!c) continue;
    c->touched = false;
    if (c->count <= 0) {
      if (c->toFirst || c->toSecond)
        events_.push_back({false, serial, c->first, c->second, c->toFirst, c->toSecond});
      EraseContact(serial);
    } else if (c->before == 0) {
      enters.push_back({true, serial, c->first, c->second, true, true});
    }
  }
  events_.insert(events_.end(), enters.begin(), enters.end());
}

void Physics::Deliver() {
  if (events_.empty()) return;
  const std::vector<Event> events = std::move(events_);
  events_.clear();
  for (const Event& e : events) {
    // Checked before each side: an earlier handler may have ended either node or the contact.
    auto bothAlive = [&] { return e.first.Get() && e.second.Get(); };
    if (e.enter) {
      if (Contact* c = FindContact(e.contact); c && bothAlive()) {
        c->toFirst = true;
        world_.SendTriggerEnter(*e.first.Get(), *e.second.Get());
      }
      if (Contact* c = FindContact(e.contact); c && bothAlive()) {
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
