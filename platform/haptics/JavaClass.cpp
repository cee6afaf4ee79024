/*
 * Forwards each operation to the process-wide JavaRuntime by class name, looked up anew on every
 * call, so a handle made before its class is defined works afterwards.
 */
#include "platform/haptics/JavaClass.h"

#include "platform/haptics/JavaRuntime.h"

namespace engine {

JavaClass::JavaClass(std::string name) : name_(std::move(name)) {}

bool JavaClass::Exists() const {
  return JavaRuntime::Get().HasClass(name_);
}

JavaValue JavaClass::GetStaticValue(const std::string& field) const {
  return JavaRuntime::Get().GetStatic(name_, field);
}

JavaValue JavaClass::InvokeStatic(const std::string& method,
                                  const std::vector<JavaValue>& args) const {
  return JavaRuntime::Get().CallStatic(name_, method, args);
}

}  // namespace engine
