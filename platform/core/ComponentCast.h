// ComponentCast: dynamic_cast for the component lookups of every frame, with
// the answer for each concrete type remembered. The library's cast compares
// type names at every base class it walks, and the scene looks components up
// by type thousands of times a frame; a concrete type's T part always sits at
// the same offset, so one real cast per (concrete type, T) is enough.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace engine {

// Same answer as dynamic_cast<T*>(c) (null for a null c).
template <class T, class C>
T* ComponentCast(C* c) {
  if (!c) return nullptr;
  constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
  // A small direct-mapped table in front of the map: a walk over a scene
  // meets a few dozen concrete types, and the map's hashing and chains cost
  // more than the cast they save.
  struct Recent {
    const std::type_info* type;
    std::ptrdiff_t offset;
  };
  static thread_local Recent recent[64];
  static thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  const std::type_info* type = &typeid(*c);
  Recent& r = recent[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58];
  if (r.type != type) {
    auto it = offsets.find(type);
    if (it == offsets.end()) {
      T* t = dynamic_cast<T*>(c);
      const std::ptrdiff_t offset =
          t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kNotOne;
      it = offsets.emplace(type, offset).first;
    }
    r = {type, it->second};
  }
  if (r.offset == kNotOne) return nullptr;
  return reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(c)) + r.offset);
}

}  // namespace engine
