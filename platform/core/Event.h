// Event<Args...>: an ordered list of listeners, raised synchronously. Listeners
// come from the scene (wired before the game runs) or subscribe at run time.
// A listener may name an owner; it is skipped and dropped once the owner dies.
// Raising works on a copy of the list, so listeners may subscribe or leave
// while it runs (those added during a raise wait for the next one).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Handle.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  ListenerId AddListener(Listener fn) { return Add(std::move(fn), ObjectId{}, false); }
  // Dropped once `owner` is destroyed.
  template <class O>
  ListenerId AddListener(O& owner, Listener fn) {
    return Add(std::move(fn), owner.Id(), true);
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
      if (e.owned && !ObjectTable::Get().Resolve(e.owner)) {
        RemoveListener(e.id);
        continue;
      }
      if (!Contains(e.id)) continue;  // left during this raise
      e.fn(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
    ObjectId owner;
    bool owned;
  };
  ListenerId Add(Listener fn, ObjectId owner, bool owned) {
    const ListenerId id = ++nextId_;
    listeners_.push_back({id, std::move(fn), owner, owned});
    return id;
  }
  bool Contains(ListenerId id) const {
    for (const Entry& e : listeners_)
      if (e.id == id) return true;
    return false;
  }
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 0;
};

}  // namespace engine
