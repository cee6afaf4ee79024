/*
 * Hands out table slots and takes them back, raising the generation on release so that ids of the
 * former object stop matching.
 */
#include "platform/core/Object.h"

namespace engine {

ObjectTable& ObjectTable::Get() {
  static ObjectTable table;
  return table;
}

ObjectId ObjectTable::Acquire(Object* obj) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.object = obj;
  s.alive = true;
  ++live_;
  return {index, s.generation};
}

void ObjectTable::MarkDead(ObjectId id) {
  if (id.index == 0 || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  // An id left from a former occupant must not kill the present one.
  if (s.generation == id.generation) s.alive = false;
}

void ObjectTable::Release(ObjectId id) {
  if (id.index == 0 || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  s.alive = false;
  // An id {5, 1} reads as empty once slot 5 moves on to generation 2.
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // zero is never a valid generation
  free_.push_back(id.index);
  --live_;
}

}  // namespace engine
