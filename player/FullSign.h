// FullSign: the "FULL" sign over the carried stack. Its node's first child
// (the sign itself) is shown while the stack is at its capacity, floating
// just above the top item, and hidden otherwise. Only a look: it reads the
// stack and changes nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class FullSign : public engine::Component {
 public:
  static constexpr engine::Vec3 kAboveTop{0, 0.55f, 0};  // world offset from the top item
  // Half the drawn word's width in world units (its glyphs are 0.5 high), for
  // a camera that keeps it in view.
  static constexpr float kHalfWidth = 1.05f;

  // True while the sign shows.
  bool Shown() const;

 protected:
  void OnUpdate() override;
  void OnStart() override { OnUpdate(); }
};
