// The web build's TextAtlas: the layout is shared (TextAtlasLayout), glyph pictures
// from the browser's canvas (WebGlyphs) instead of SDL2_ttf.
#include "platform/gl/TextAtlas.h"
#include "platform/web/WebGlyphs.h"

// Stands for the open font: the canvas needs no handle of its own.
struct _TTF_Font {};

namespace engine {

TextAtlas::TextAtlas(GlAtlasTexture& atlas) : atlas_(atlas) {
  font_ = new _TTF_Font;
  lineSkip_ = web::TextLineSkip(kBakeSize);
}

TextAtlas::~TextAtlas() {
  delete font_;
}

const TextAtlas::Glyph& TextAtlas::Get(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  const web::GlyphPicture p = web::TextGlyph(cp, kBakeSize);
  g.advance = p.advance;
  g.offsetX = p.offsetX;
  if (cp != ' ' && !p.rgba.empty())
    g.drawn = atlas_.Add(p.width, p.height, p.rgba.data(), p.width * 4, g.region);
  return glyphs_.emplace(cp, g).first->second;
}

// The browser's canvas gives no kerning pairs.
float TextAtlas::Kerning(uint32_t, uint32_t) const {
  return 0;
}

}  // namespace engine
