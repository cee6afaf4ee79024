// NonDrawingGraphic: a UI element that draws nothing but still takes touches,
// for invisible hit areas such as the input manager's touch receiver.
#pragma once

#include "platform/ui/Graphic.h"

namespace VrellTemplate {

class NonDrawingGraphic : public engine::Graphic {
 public:
  Kind DrawKind() const override { return Kind::None; }
};

}  // namespace VrellTemplate
