// Sprite: a picture that UI images show. The game has no bitmap assets: a
// sprite is either a glyph of the colour emoji font or a built-in shape that
// the renderer draws procedurally, so it is a small description, shared by
// pointer between the images that show it.
#pragma once

#include <memory>
#include <string>

namespace engine {

struct Sprite {
  enum class Shape {
    Rect,         // plain filled rectangle
    RoundedRect,  // rectangle with corners of `cornerRadius` (9-slice: corners keep their size)
    Circle,       // ellipse filling the rectangle
    Ring,         // ellipse outline, `thickness` canvas units wide
    Arrow,        // arrow pointing up (+y) inside the rectangle
    Glyph,        // the UTF-8 `glyph` (an emoji or text character) fitted into the rectangle
  };

  std::string name;
  Shape shape = Shape::Rect;
  std::string glyph;       // for Glyph
  float cornerRadius = 0;  // canvas units; for RoundedRect
  float thickness = 0;     // canvas units; for Ring

  static std::shared_ptr<Sprite> Make(std::string name, Shape shape) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->shape = shape;
    return s;
  }
  static std::shared_ptr<Sprite> MakeGlyph(std::string name, std::string utf8) {
    auto s = Make(std::move(name), Shape::Glyph);
    s->glyph = std::move(utf8);
    return s;
  }
  static std::shared_ptr<Sprite> MakeRounded(std::string name, float radius) {
    auto s = Make(std::move(name), Shape::RoundedRect);
    s->cornerRadius = radius;
    return s;
  }
  static std::shared_ptr<Sprite> MakeRing(std::string name, float thickness) {
    auto s = Make(std::move(name), Shape::Ring);
    s->thickness = thickness;
    return s;
  }
};

}  // namespace engine
