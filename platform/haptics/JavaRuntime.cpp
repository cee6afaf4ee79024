/*
 * Keeps a table of classes and a list of objects, and finds the function for a call by class,
 * method name and argument types. Call and CallStatic both end in Dispatch, which turns the
 * arguments into parameter text and compares it with the registered signatures. The constructor
 * sets up the host class, activity and vibrator service, so the path from the static field to a
 * pulse works from the first Get(). Failed lookups record an error and return an empty value.
 */
#include "platform/haptics/JavaRuntime.h"

#include "platform/haptics/VibratorBridge.h"

namespace engine {

namespace {

constexpr const char* kActivityClass = "com.nursery.engine.GameActivity";
constexpr const char* kVibratorClass = "com.nursery.engine.VibratorService";

// The cases are positions in the JavaValue variant, so reordering its alternatives breaks them.
// ParameterCodes handles strings and objects itself, which leaves '?' for the empty value.
char Code(const JavaValue& v) {
  switch (v.index()) {
    case 1:
      return 'Z';
    case 2:
      return 'I';
    case 3:
      return 'J';
    case 4:
      return 'D';
    default:
      return '?';
  }
}

// Cuts off the result code, so "(J)V" becomes "(J)"; overloads are matched on parameters alone.
std::string ParametersOf(const std::string& signature) {
  const size_t close = signature.find(')');
  return close == std::string::npos ? signature : signature.substr(0, close + 1);
}

}  // namespace

JavaRuntime& JavaRuntime::Get() {
  static JavaRuntime runtime;
  return runtime;
}

JavaRuntime::JavaRuntime() {
  // Must come first, because NewObject hands out the list index as the id: the activity gets 1,
  // the vibrator 2.
  objects_.emplace_back();  // id 0 is null
  DefineEngineClasses();
}

void JavaRuntime::DefineEngineClasses() {
  DefineClass(VibratorBridge::kHostClass);
  DefineClass(kActivityClass);
  DefineClass(kVibratorClass);
  // The classes have to be defined by now, since NewObject gives null for an unknown one.
  const JavaObject activity = NewObject(kActivityClass);
  const JavaObject vibrator = NewObject(kVibratorClass);
  SetStaticField(VibratorBridge::kHostClass, "currentActivity", activity);

  DefineMethod(kActivityClass, "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;",
               [vibrator](JavaObject, const std::vector<JavaValue>& args) -> JavaValue {
                 // Dispatch runs this only for exactly one string argument, so args[0] exists and
                 // std::get cannot throw.
                 if (std::get<std::string>(args[0]) == "vibrator") return vibrator;
                 return JavaObject();  // no other service here
               });
  // The vibrator service works on whichever World runs now.
  DefineMethod(kVibratorClass, "vibrate", "(J)V",
               [](JavaObject, const std::vector<JavaValue>& args) -> JavaValue {
                 // Outside a World the pulse is dropped without a recorded error.
                 if (VibratorBridge* bridge = VibratorBridge::Current())
                   bridge->Vibrate(std::get<int64_t>(args[0]));
                 return {};
               });
  DefineMethod(kVibratorClass, "hasVibrator", "()Z",
               [](JavaObject, const std::vector<JavaValue>&) -> JavaValue {
                 return VibratorBridge::SupportsVibration();
               });
}

// A later success does not clear the text; compare ErrorCount() before and after a call to see
// whether it failed.
void JavaRuntime::RecordError(std::string message) {
  lastError_ = std::move(message);
  ++errors_;
}

// An int64_t followed by a string gives "(JLjava/lang/String;)"; no arguments give "()".
std::string JavaRuntime::ParameterCodes(const std::vector<JavaValue>& args) {
  std::string out = "(";
  for (const JavaValue& a : args) {
    if (std::holds_alternative<std::string>(a))
      out += "Ljava/lang/String;";
    else if (std::holds_alternative<JavaObject>(a))
      out += "Ljava/lang/Object;";
    else
      out += Code(a);
  }
  return out + ")";
}

void JavaRuntime::DefineClass(const std::string& name) {
  // Inserts an empty class if the name is new and leaves an existing one with its members
  // untouched.
  classes_[name];
}

void JavaRuntime::SetStaticField(const std::string& cls, const std::string& field,
                                 JavaValue value) {
  classes_[cls].statics[field] = std::move(value);
}

void JavaRuntime::DefineMethod(const std::string& cls, const std::string& name,
                               const std::string& signature, Method method) {
  // Creates the class if needed; defining the same signature again replaces the earlier function.
  classes_[cls].methods[name].bySignature[signature] = std::move(method);
}

void JavaRuntime::DefineStaticMethod(const std::string& cls, const std::string& name,
                                     const std::string& signature, Method method) {
  classes_[cls].staticMethods[name].bySignature[signature] = std::move(method);
}

JavaObject JavaRuntime::NewObject(const std::string& cls) {
  if (!HasClass(cls)) {
    RecordError("no class " + cls);
    return {};
  }
  objects_.push_back(cls);
  return JavaObject(static_cast<uint32_t>(objects_.size() - 1));
}

std::string JavaRuntime::ClassOf(JavaObject object) const {
  return object.Id() < objects_.size() ? objects_[object.Id()] : std::string();
}

JavaValue JavaRuntime::GetStatic(const std::string& cls, const std::string& field) {
  auto c = classes_.find(cls);
  if (c == classes_.end()) {
    RecordError("no class " + cls);
    return {};
  }
  auto f = c->second.statics.find(field);
  if (f == c->second.statics.end()) {
    RecordError("no static field " + cls + "." + field);
    return {};
  }
  return f->second;
}

JavaValue JavaRuntime::Dispatch(const std::string& cls,
                                const std::map<std::string, Overloads>& table,
                                const std::string& name, JavaObject self,
                                const std::vector<JavaValue>& args) {
  auto m = table.find(name);
  if (m == table.end()) {
    RecordError("no method " + cls + "." + name);
    return {};
  }
  const std::string wanted = ParameterCodes(args);
  // The map is sorted by signature, so of two that differ only in result, "(J)I" is chosen before
  // "(J)V".
  for (const auto& [signature, method] : m->second.bySignature)
    if (ParametersOf(signature) == wanted) return method(self, args);
  // The types are part of the message: calling "vibrate" with an int32_t reports it with "(I)".
  RecordError("no method " + cls + "." + name + wanted);
  return {};
}

JavaValue JavaRuntime::CallStatic(const std::string& cls, const std::string& name,
                                  const std::vector<JavaValue>& args) {
  auto c = classes_.find(cls);
  if (c == classes_.end()) {
    RecordError("no class " + cls);
    return {};
  }
  return Dispatch(cls, c->second.staticMethods, name, JavaObject(), args);
}

JavaValue JavaRuntime::Call(JavaObject self, const std::string& name,
                            const std::vector<JavaValue>& args) {
  if (self.IsNull() || self.Id() >= objects_.size()) {
    RecordError("call of " + name + " on a null object");
    return {};
  }
  const std::string cls = objects_[self.Id()];
  return Dispatch(cls, classes_[cls].methods, name, self, args);
}

}  // namespace engine
