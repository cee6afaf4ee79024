// JavaClass: a value handle on a class of the JavaRuntime, found by its
// dotted name: read static fields and call static methods, typed as
// JavaObject's calls are. An unknown class gives a handle that reads as
// missing; its reads return empty values.
#pragma once

#include <string>

#include "platform/haptics/JavaObject.h"

namespace engine {

class JavaClass {
 public:
  explicit JavaClass(std::string name);

  bool Exists() const;
  const std::string& Name() const { return name_; }

  template <class R>
  R GetStatic(const std::string& field) const {
    return java_detail::Result<R>(GetStaticValue(field), field);
  }
  JavaValue GetStaticValue(const std::string& field) const;

  template <class R, class... A>
  R CallStatic(const std::string& method, const A&... args) const {
    return java_detail::Result<R>(InvokeStatic(method, {java_detail::Arg(args)...}), method);
  }
  JavaValue InvokeStatic(const std::string& method, const std::vector<JavaValue>& args) const;

 private:
  std::string name_;
};

}  // namespace engine
