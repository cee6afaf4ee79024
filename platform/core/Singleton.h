// The two ways a manager registers as the singleton behind its static
// `instance`, shared by every manager so they all behave the same.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {

// One per application run. A later copy destroys itself (the component only,
// not its node) and reports false; the first one registers and marks its node
// to survive scene loads.
template <class T>
bool RegisterPersistentSingleton(Handle<T>& instance, T& self) {
  if (instance) {
    self.Destroy();
    return false;
  }
  instance = Handle<T>(self);
  self.GetNode().DontDestroyOnLoad();
  return true;
}

// One per scene. Registers only when no live instance is registered; a second
// copy stays unregistered and alive. One destroyed with its scene counts as none.
template <class T>
bool RegisterSceneSingleton(Handle<T>& instance, T& self) {
  if (instance) return false;
  instance = Handle<T>(self);
  return true;
}

}  // namespace engine
