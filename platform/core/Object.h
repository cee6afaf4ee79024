// Object: the base of everything in a scene that can die (nodes, components).
// Each object owns one slot of the process-wide ObjectTable; a Handle names the
// slot with its generation, so a handle reads as empty the moment its object is
// destroyed, even though the memory is only released at the end of the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct ObjectId {
  uint32_t index = 0;  // 0 means none
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return index != 0; }
};

class Object;

// Slot table behind every handle: index plus generation, zero means none.
class ObjectTable {
 public:
  static ObjectTable& Get();
  ObjectId Acquire(Object* obj);
  void MarkDead(ObjectId id);  // handles read empty from now on
  void Release(ObjectId id);   // the slot may be reused
  Object* Resolve(ObjectId id) const {
    // Slot 0 (none) is never alive: no test of its own, so that a loop of
    // look-ups reads the table's bounds once.
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return (s.generation == id.generation && s.alive) ? s.object : nullptr;
  }
  // Like Resolve, but also while destruction is pending, until the object is deleted.
  Object* ResolveUndeleted(ObjectId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }
  size_t LiveCount() const { return live_; }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool alive = false;
  };
  ObjectTable() { slots_.resize(1); }
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

class Object {
 public:
  Object() : id_(ObjectTable::Get().Acquire(this)) {}
  virtual ~Object() { ObjectTable::Get().Release(id_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  bool IsDestroyed() const { return destroyed_; }  // destruction requested or done

 protected:
  void MarkDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    ObjectTable::Get().MarkDead(id_);
  }

 private:
  ObjectId id_;
  bool destroyed_ = false;
};

}  // namespace engine
