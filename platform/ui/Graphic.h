// Graphic: a UI element that can be drawn and hit. Its rectangle is its
// node's RectTransform. A plain Graphic draws nothing but is still a raycast
// target: a full-screen touch receiver or a hit area is one of these.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Graphic : public Component {
 public:
  enum class Kind { None, Image, Text };

  Vec4 color{1, 1, 1, 1};
  bool raycastTarget = true;

  // What the renderer draws for it; None draws nothing (hit-testing is unaffected).
  virtual Kind DrawKind() const { return Kind::None; }
  bool DrawsAnything() const { return DrawKind() != Kind::None; }

  float Alpha() const { return color.w; }
  void SetAlpha(float a) { color.w = a; }
};

}  // namespace engine
