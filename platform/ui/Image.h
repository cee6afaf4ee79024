// Image: a Graphic that shows a sprite tinted by its colour, either whole
// (Simple) or cut to a fill amount (Filled: progress bars, radial timers).
#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
  // Radial360 0 bottom, 1 right, 2 top, 3 left.
  enum FillOrigin { kLeft = 0, kRight = 1, kBottom = 0, kTop = 1 };

  std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of the colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360 only
  float fillAmount = 1;       // 0..1, Filled only

  Kind DrawKind() const override { return Kind::Image; }
  void SetFillAmount(float f) { fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
};

}  // namespace engine
