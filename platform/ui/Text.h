// Text: a Graphic that shows a UTF-8 string in the game's font. The font size
// is in canvas units, so it scales with the canvas and the node's scale.
// Labels do not take touches by default (raycastTarget false), so a caption on
// a button or over the play area never swallows a press. With shrinkToFit a
// line wider than its box is drawn smaller (outline and shadow with it) so it
// stays inside the box's width, instead of spilling over its neighbours; text
// that fits is drawn at fontSize. With wrap as well, such a line first breaks
// at its spaces into lines that fit (as even as they come), and shrinks only
// when a word alone is too wide: a long sentence stays large.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 48;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool shrinkToFit = false;
  bool wrap = false;      // break at spaces before shrinking (with shrinkToFit)
  float minFontSize = 8;  // canvas units; shrinking stops here
  bool bold = true;
  Vec4 outlineColor{0, 0, 0, 0};  // alpha 0: no outline
  float outlineWidth = 4;         // canvas units
  Vec4 shadowColor{0, 0, 0, 0};   // alpha 0: no shadow
  Vec2 shadowOffset{4, -4};       // canvas units, +y up

  Kind DrawKind() const override { return Kind::Text; }
};

}  // namespace engine
