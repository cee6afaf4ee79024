// Need: look-ups a test cannot go on without. Where a plain look-up would
// hand back null and the next line would crash the whole test program, these
// fail the one test with the name of what was missing (they throw, and the
// test framework reports the exception as that test's failure).
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/core/Node.h"
#include "shell/SoundManager.h"
#include "tests/support/GameWorld.h"

namespace nursery_test {

struct MissingPiece : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The readable name of a type, for the failure message.
template <class T>
std::string TypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> s(
      abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  return status == 0 && s ? std::string(s.get()) : std::string(typeid(T).name());
}

// `p` itself, or a failure naming `what`.
template <class T>
T& Need(T* p, const std::string& what) {
  if (!p) throw MissingPiece("missing: " + what);
  return *p;
}

// The scene node called `name`.
inline engine::Node& NeedNode(const GameWorld& g, const std::string& name) {
  return Need(g.Find(name), "node \"" + name + "\" in the scene");
}

// The node at `path` ("a/b") below `parent`.
inline engine::Node& NeedChild(engine::Node& parent, const std::string& path) {
  return Need(parent.Find(path), "\"" + path + "\" under \"" + parent.Name() + "\"");
}

// Component T of a node.
template <class T>
T& NeedOn(engine::Node& node) {
  return Need(node.GetComponent<T>(), TypeName<T>() + " on \"" + node.Name() + "\"");
}

// Component T of the scene node called `name`.
template <class T>
T& NeedOn(const GameWorld& g, const std::string& name) {
  return NeedOn<T>(NeedNode(g, name));
}

// The sound manager's sound called `name`.
inline VrellTemplate::Sound& NeedSound(const std::string& name) {
  VrellTemplate::SoundManager& manager =
      Need(VrellTemplate::SoundManager::instance.Get(), "the sound manager");
  return Need(manager.Find(name), "the sound \"" + name + "\"");
}

}  // namespace nursery_test
