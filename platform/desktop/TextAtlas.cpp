/*
 * Turns UTF-8 text into textured quads with SDL_ttf. A glyph is rendered in white at one bake size
 * when first asked for, put in the shared atlas and cached by code point. LayOut asks Get for each
 * character, places them along a pen in baked pixels, then aligns the lines and scales them to the
 * wanted size.
 */
#include "platform/desktop/TextAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace engine {

// Takes over `s` and frees it whatever the conversion gives; null passes through, so a failed
// render can be handed straight in.
static SDL_Surface* ToRgba(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // RGBA bytes
  SDL_FreeSurface(s);
  return c;
}

TextAtlas::TextAtlas(GlAtlasTexture& atlas) : atlas_(atlas) {
  if (!TTF_WasInit()) TTF_Init();
  font_ = TTF_OpenFont(kFontPath, kBakeSize);
  if (font_) lineSkip_ = static_cast<float>(TTF_FontLineSkip(font_));
}

TextAtlas::~TextAtlas() {
  if (font_) TTF_CloseFont(font_);
}

const TextAtlas::Glyph& TextAtlas::Get(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (font_ && TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    g.advance = static_cast<float>(advance);
    // With minx -2 the picture starts two baked pixels left of the pen; a positive minx moves
    // nothing.
    g.offsetX = static_cast<float>(std::min(0, minx));
    if (cp != ' ' && maxx > minx) {
      SDL_Color white{255, 255, 255, 255};
      if (SDL_Surface* s = ToRgba(TTF_RenderGlyph32_Blended(font_, cp, white))) {
        SDL_LockSurface(s);
        g.drawn =
            atlas_.Add(s->w, s->h, static_cast<const uint8_t*>(s->pixels), s->pitch, g.region);
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
      }
    }
  }
  // Kept even when nothing was drawn, so a missing glyph or a full atlas is not tried again for
  // this code point.
  return glyphs_.emplace(cp, g).first->second;
}

TextAtlas::Layout TextAtlas::LayOut(const std::string& utf8, float size, int align) {
  Layout out;
  const float k = size / kBakeSize;
  struct Line {
    size_t first, count;
    float width;
  };
  std::vector<Line> lines;
  // These pointers are held while later Get calls insert, so glyphs_ must keep its elements in
  // place.
  std::vector<std::pair<const Glyph*, float>> placed;  // glyph and pen x in baked pixels
  float pen = 0;
  size_t lineStart = 0;
  uint32_t prev = 0;
  for (uint32_t cp : DecodeUtf8(utf8)) {
    if (cp == '\n') {
      lines.push_back({lineStart, placed.size() - lineStart, pen});
      lineStart = placed.size();
      pen = 0;
      prev = 0;
      continue;
    }
    if (prev && font_) pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, prev, cp));
    const Glyph& g = Get(cp);
    placed.push_back({&g, pen});
    pen += g.advance;
    prev = cp;
  }
  // No newline closes the last line; empty text therefore still counts as one line high.
  lines.push_back({lineStart, placed.size() - lineStart, pen});
  float widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    // With a widest line of 100, one of 60 shifts by 20 when centred (1) and by 40 when
    // right-aligned.
    const float shift = align == 0 ? 0 : align == 1 ? (widest - l.width) / 2 : widest - l.width;
    const float top = li * lineSkip_;
    for (size_t i = l.first; i < l.first + l.count; ++i) {
      const Glyph& g = *placed[i].first;
      if (!g.drawn) continue;
      const float x = shift + placed[i].second + g.offsetX;
      out.quads.push_back({Vec2(x, top) * k, Vec2(x + g.region.width, top + g.region.height) * k,
                           g.region.uvMin, g.region.uvMax});
    }
  }
  out.size = Vec2(widest, lines.size() * lineSkip_) * k;
  return out;
}

}  // namespace engine
