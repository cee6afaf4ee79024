// Handle<T>: a weak reference to a node or component. It reads as empty once
// the object is destroyed, so anything that outlives a call (component fields,
// tween targets, callbacks, routines) holds one instead of a raw pointer.
#pragma once

#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* obj) : id_(obj ? obj->Id() : ObjectId{}) {}  // NOLINT: implicit on purpose
  Handle(T& obj) : id_(obj.Id()) {}                      // NOLINT
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Handle(const Handle<U>& other) : id_(other.Id()) {}  // NOLINT: upcast

  T* Get() const { return static_cast<T*>(ObjectTable::Get().Resolve(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsEmpty() const { return Get() == nullptr; }
  void Reset() { id_ = {}; }
  ObjectId Id() const { return id_; }
  bool operator==(const Handle& o) const { return id_ == o.id_; }

  // A handle of a base type narrowed to a derived one, empty when it is not one.
  template <class U>
  Handle<U> As() const {
    return Handle<U>(dynamic_cast<U*>(Get()));
  }

 private:
  ObjectId id_;
};

}  // namespace engine
