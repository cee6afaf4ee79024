/*
 * Passes calls, class queries and errors on to the one JavaRuntime, which keeps the objects; a
 * handle carries only an id.
 */
#include "platform/haptics/JavaObject.h"

#include "platform/haptics/JavaRuntime.h"

namespace engine {

std::string JavaObject::ClassName() const {
  return IsNull() ? std::string() : JavaRuntime::Get().ClassOf(*this);
}

JavaValue JavaObject::Invoke(const std::string& method, const std::vector<JavaValue>& args) const {
  return JavaRuntime::Get().Call(*this, method, args);
}

void java_detail::RecordError(const std::string& message) {
  JavaRuntime::Get().RecordError(message);
}

}  // namespace engine
