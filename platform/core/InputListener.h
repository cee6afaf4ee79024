// InputListener: hears everything fed to an Input, in the order it came, and
// the start of each frame those inputs belong to. The input recorder is one;
// being the one place every platform and test feeds, Input sees it all.
#pragma once

#include "platform/core/Input.h"

namespace engine {

class InputListener {
 public:
  virtual ~InputListener() = default;
  virtual void OnKey(Key key, bool down) = 0;  // a release only of a key held
  virtual void OnPointer(const PointerEvent& e) = 0;
  virtual void OnStick(Vec2 value) = 0;      // only when it changed
  virtual void OnWindowSize(Vec2 size) = 0;  // only when it changed
  virtual void OnFrame(float dt) = 0;        // what came before is this frame's
};

}  // namespace engine
