// Physics: the bodies and colliders of one World. Each fixed step (after every
// component's physics step) it moves dynamic bodies by their velocities, pushes
// them out of solid static colliders so they slide along walls, and finds which
// colliders overlap, delivering trigger enter/leave after the step to the
// components of both nodes.
//
// Who meets whom: a pair of colliders counts when at least one is a trigger and
// at least one belongs to a body (a Rigidbody on the collider's node or an
// ancestor), and not both to the same body.
//
// Who is told, and whom they are told of: each side of a pair is reported as
// its body's node when it belongs to a body, else as the collider's own node
// (so a volume sees a character's root and its tag, wherever the character's
// colliders sit). Enter/leave go to the components of both reported nodes, once
// per pair of reported nodes however many of their colliders overlap: a body
// whose second collider comes into a volume it is already in hears nothing new.
// A collider on a node below its body's node also tells that node, once per
// (that node, the other side's reported node), naming the other side's reported
// node; the other side hears of the body's node only. Leaves come before
// enters; within each, the order follows when the colliders were registered,
// and a pair tells the body sides before the nodes below them, so a run
// replays exactly.
//
// A collider that is disabled, deactivated or destroyed ends its contacts in its
// disable step; the leave goes to every node that had the enter except the
// collider's own node, while both nodes still exist (a body's node hears it when
// a collider below it goes). A node destroyed before its disable step keeps its
// contacts until then.
//
// Broad phase: only the colliders on bodies are visited in full each step; a
// static one costs a check of its pose stamp and numbers, and the static sets
// are rebuilt only when one of them changed. Static triggers sit in a grid on
// the floor plane; static solids stay sorted by lowest x (the order in which
// they push a body); colliders on bodies meet each other by a sweep along x.
// Very wide colliders are checked apart.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/physics/Shape.h"
#include "platform/physics/StaticGrid.h"

namespace engine {

class World;
class Node;
class Collider;
class Rigidbody;

class Physics {
 public:
  explicit Physics(World& world);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // One fixed step after the components' physics steps: move bodies, resolve
  // them against solid colliders, deliver trigger enter/leave.
  void Step(float dt);

  // From the components' enable and disable steps.
  void Register(Collider& collider);
  void Unregister(Collider& collider);  // ends its contacts, telling the other side
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);

  // --- inspection (tests, tools) ---
  size_t ColliderCount() const { return slots_.size(); }
  size_t BodyCount() const { return bodies_.size(); }
  size_t ContactCount() const { return contacts_.size(); }
  // Whether an announced trigger contact between the two nodes is open (reported
  // nodes, or a node below a body and the other side's reported node).
  bool InContact(const Node& a, const Node& b) const;

 private:
  // Where a collider sits in the broad phase this step.
  enum class Group : uint8_t {
    None,          // on a body, or destroyed and waiting for its disable step
    Trigger,       // in the grid
    Solid,         // in the sorted list
    LargeTrigger,  // too wide for either: checked against every query
    LargeSolid,
  };
  // The first cache line holds all a step reads of a collider that did not change.
  struct alignas(64) ColliderSlot {
    // Both stay valid while the collider is registered: the world frees nothing
    // before its disable step.
    Collider* collider = nullptr;
    Node* node = nullptr;
    // What the shape was last built from: the node's pose stamp (which changes
    // with any pose change on the way to the root, re-parenting included) and
    // the collider's numbers.
    uint64_t poseStamp = 0;
    std::array<float, 8> params{};
    // The body it belongs to, looked up again when bodies come or go or its chain of
    // ancestors changes.
    int bodySlot = -1;
    bool keyValid = false;  // false: shape and body still to be found
    bool live = false;      // false: destroyed, waiting for its disable step
    bool trigger = false;
    Group group = Group::None;
    // Read when something changed, and by the pair finder.
    ObjectId colliderId;
    ObjectId nodeId;
    // The node the collider is reported as: its body's node, else its own.
    // Valid while the collider is registered and its body is.
    Node* side = nullptr;
    ObjectId sideId;
    uint64_t chain = 0;  // ChainKey of its node when its body was looked up
    uint64_t seq = 0;
    bool large = false;     // too wide in x for the sorted list
    bool gridable = false;  // bounds fit a grid cell's neighbourhood
    bool listed = false;    // scratch of the static lists' rebuild
    Shape shape;
  };
  struct BodySlot {
    Rigidbody* body;  // valid while registered
    ObjectId bodyId;
    bool dead = false;  // destroyed, waiting for its disable step
  };
  // The broad phase reads only these, so its scans stay in a few cache lines.
  struct SortEntry {
    Aabb bounds;
    uint32_t slot;
  };
  // Solid colliders without a body, sorted by lowest x: the order in which they
  // push a body. They rarely move, so they are sorted again only when one of
  // them changes.
  struct StaticList {
    std::vector<SortEntry> order;
    float maxExtent = 0;
  };
  // Two overlapping colliders, by registration numbers (lo < hi).
  struct ColliderPair {
    uint64_t lo, hi;
    Handle<Collider> a, b;
    // The contacts it counts in: between the reported nodes, then for each
    // collider below its body (0: none).
    std::array<uint64_t, 3> contacts{};
    // The reported nodes it was counted under (trigger side first): a body
    // coming or going above a collider moves the pair to other contacts.
    ObjectId firstSide, secondSide;
  };
  struct Candidate {
    uint64_t lo, hi;
    uint32_t first, second;  // slots; the trigger side first
  };
  // Two nodes in touch through one or more collider pairs. A one-sided contact
  // tells only its first node (a node below a body, of the other side).
  struct Contact {
    uint64_t serial;
    ObjectId firstId, secondId;
    Handle<Node> first, second;
    bool oneSided = false;
    int count = 0;
    int before = 0;  // count at the start of this step's update
    bool touched = false;
    // Which sides got the enter, and so are owed the leave.
    bool toFirst = false, toSecond = false;
  };
  struct Event {
    bool enter;
    uint64_t contact;
    Handle<Node> first, second;
    bool toFirst, toSecond;  // the sides to tell (leaves: those that got the enter)
  };
  struct Circle {
    Vec2 center;
    float radius, bottom, top;
  };

  static std::array<float, 8> ParamsOf(const Collider& c);
  static bool SameParams(const Collider& c, const std::array<float, 8>& params);
  void Refresh();
  void MarkDirty(Group group);
  void RebuildStatics();
  void RebuildSolids();
  template <class Fn>
  void QuerySolids(const Aabb& box, Fn&& fn) const;
  void MoveBodies(float dt);
  void FindPairs();
  void AddCandidate(uint32_t i, uint32_t k);
  void UpdateContacts();
  void Deliver();
  void RemoveSlot(size_t index);
  Contact* FindContact(uint64_t serial);
  Contact* FindContact(ObjectId a, ObjectId b, bool oneSided);
  uint64_t Join(ObjectId firstId, Node* first, ObjectId secondId, Node* second, bool oneSided);
  void Link(const ColliderSlot& f, const ColliderSlot& s, ColliderPair& pair);
  void Release(const ColliderPair& pair);
  void EraseContact(uint64_t serial);
  void Touch(Contact& c);

  World& world_;
  std::vector<ColliderSlot> slots_;
  std::vector<BodySlot> bodies_;
  StaticGrid triggers_;
  StaticList solids_;
  std::vector<uint32_t> largeTriggers_, largeSolids_;  // static, by slot
  bool triggersDirty_ = true, solidsDirty_ = true;
  std::vector<uint32_t> bodyColliders_;  // live colliders on bodies, by slot
  uint64_t nextSeq_ = 1;
  uint64_t nextContact_ = 1;
  uint64_t bodyEpoch_ = 1;
  uint64_t seenBodyEpoch_ = 0;  // what the colliders' bodies were last looked up under

  std::vector<ColliderPair> pairs_;  // open, sorted by (lo, hi)
  std::vector<ColliderPair> nextPairs_;
  std::vector<Candidate> candidates_;
  std::vector<Contact> contacts_;
  std::vector<uint64_t> touched_;
  std::vector<Event> events_, enters_, delivering_;
  // Scratch of the body mover and the pair finder.
  std::vector<uint32_t> bodyStart_, bodyFill_, bodyList_;
  std::vector<Circle> circles_;
  std::vector<Vec2> normals_;
  std::vector<Footprint> footprints_;
  std::vector<uint32_t> newMembers_;
  std::vector<StaticGrid::Item> gridItems_;
  std::vector<SortEntry> moving_;  // body colliders by lowest x, after the move
};

}  // namespace engine
