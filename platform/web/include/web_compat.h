// Force-included into every web source: what the toolchain's libc++ lacks.
#pragma once
#ifdef __cplusplus
#include <type_traits>
namespace std {
#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif
}  // namespace std
#endif
