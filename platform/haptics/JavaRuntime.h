// JavaRuntime: the tiny in-process stand-in for a phone's Java side that
// JavaClass and JavaObject handles talk to. It holds classes by dotted name
// (static fields, static methods, instance methods with JNI-style signatures
// such as "(J)V") and objects by id. The process has one; at first use it
// defines the engine's host class with its activity and vibrator service,
// which act on VibratorBridge::Current(). Tests and other services may define
// more classes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/haptics/JavaObject.h"

namespace engine {

class JavaRuntime {
 public:
  using Method = std::function<JavaValue(JavaObject self, const std::vector<JavaValue>& args)>;

  static JavaRuntime& Get();

  void DefineClass(const std::string& name);
  bool HasClass(const std::string& name) const { return classes_.count(name) != 0; }
  void SetStaticField(const std::string& cls, const std::string& field, JavaValue value);
  // `signature` is JNI-style: parameter codes in parentheses, then the result
  // code (Z bool, I int, J long, D double, Ljava/lang/String; string,
  // Ljava/lang/Object; object, V void).
  void DefineMethod(const std::string& cls, const std::string& name, const std::string& signature,
                    Method method);
  void DefineStaticMethod(const std::string& cls, const std::string& name,
                          const std::string& signature, Method method);
  JavaObject NewObject(const std::string& cls);  // null for an unknown class

  JavaValue GetStatic(const std::string& cls, const std::string& field);
  JavaValue CallStatic(const std::string& cls, const std::string& name,
                       const std::vector<JavaValue>& args);
  JavaValue Call(JavaObject self, const std::string& name, const std::vector<JavaValue>& args);
  std::string ClassOf(JavaObject object) const;

  // What went wrong last (an unknown class, field or method, a null object, a
  // call whose argument types match no overload); the count never resets.
  const std::string& LastError() const { return lastError_; }
  size_t ErrorCount() const { return errors_; }
  void RecordError(std::string message);

  // The parameter part of a signature for these arguments, e.g. "(J)".
  static std::string ParameterCodes(const std::vector<JavaValue>& args);

 private:
  JavaRuntime();
  struct Overloads {
    std::map<std::string, Method> bySignature;
  };
  struct Class {
    std::map<std::string, JavaValue> statics;
    std::map<std::string, Overloads> methods;
    std::map<std::string, Overloads> staticMethods;
  };
  JavaValue Dispatch(const std::string& cls, const std::map<std::string, Overloads>& table,
                     const std::string& name, JavaObject self, const std::vector<JavaValue>& args);
  void DefineEngineClasses();

  std::map<std::string, Class> classes_;
  std::vector<std::string> objects_;  // class name by object id; id 0 is null
  std::string lastError_;
  size_t errors_ = 0;
};

}  // namespace engine
