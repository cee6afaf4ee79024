// JavaObject: a value handle on an object of the JavaRuntime, in the shape a
// phone build's Java object handles have: call a method by name with typed
// arguments (bool, int32_t, int64_t, double, string, object) and read a
// typed result. The argument types pick the overload, as in Java: a method
// taking a long is not found when called with an int. A null handle, an
// unknown method or a mismatched call returns the type's empty value and is
// recorded as the runtime's last error; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class JavaObject;
using JavaValue =
    std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, JavaObject>;

class JavaObject {
 public:
  JavaObject() = default;  // null
  explicit JavaObject(uint32_t id) : id_(id) {}

  bool IsNull() const { return id_ == 0; }
  explicit operator bool() const { return id_ != 0; }
  uint32_t Id() const { return id_; }
  std::string ClassName() const;  // empty for null
  bool operator==(const JavaObject&) const = default;

  template <class R, class... A>
  R Call(const std::string& method, const A&... args) const;
  template <class... A>
  void CallVoid(const std::string& method, const A&... args) const;

  // The untyped call under Call and CallVoid.
  JavaValue Invoke(const std::string& method, const std::vector<JavaValue>& args) const;

 private:
  uint32_t id_ = 0;
};

namespace java_detail {
// String literals become strings, not booleans.
inline JavaValue Arg(const char* s) {
  return JavaValue(std::string(s));
}
template <class T>
JavaValue Arg(const T& v) {
  return JavaValue(v);
}
// The typed result, or the type's empty value (and a recorded error) when the
// call gave something else.
template <class R>
R Result(const JavaValue& v, const std::string& method);
void RecordError(const std::string& message);
}  // namespace java_detail

template <class R>
R java_detail::Result(const JavaValue& v, const std::string& method) {
  if (const R* r = std::get_if<R>(&v)) return *r;
  if (!std::holds_alternative<std::monostate>(v))
    RecordError("result of " + method + " has another type");
  return R{};
}

template <class R, class... A>
R JavaObject::Call(const std::string& method, const A&... args) const {
  return java_detail::Result<R>(Invoke(method, {java_detail::Arg(args)...}), method);
}

template <class... A>
void JavaObject::CallVoid(const std::string& method, const A&... args) const {
  Invoke(method, {java_detail::Arg(args)...});
}

}  // namespace engine
