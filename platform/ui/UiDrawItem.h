// UiDrawItem: one element of a canvas as the renderer draws it, with every
// cascade already applied (transform chain, scale, rotation, group alpha).
#pragma once

#include <array>

#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Image;
class Text;

struct UiDrawItem {
  const Graphic* graphic = nullptr;  // valid until the scene changes; for identity and tests
  Graphic::Kind kind = Graphic::Kind::None;
  // Corners bottom-left, top-left, top-right, bottom-right of the element's
  // rectangle: window pixels (origin top left, z = 0) on a screen canvas,
  // world positions on a world canvas. Rotation and scale are in them.
  std::array<Vec3, 4> corners{};
  Vec4 color{1};         // the graphic's colour, alpha multiplied by its canvas groups
  float groupAlpha = 1;  // the canvas groups' product alone (for outline and shadow colours)
  float unitScale = 1;   // output units (pixels or world units) per canvas unit, for font sizes
  const Image* image = nullptr;  // kind Image: sprite, type and fill settings
  const Text* text = nullptr;    // kind Text: string, size, alignment, outline, shadow
};

}  // namespace engine
