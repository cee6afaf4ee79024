// The desktop's TextAtlas: glyph pictures from SDL2_ttf; the layout is shared
// (TextAtlasLayout).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "platform/gl/TextAtlas.h"

namespace engine {

// Takes ownership of `s` and frees it whether or not the conversion works; the caller frees the
// result, which is null on failure.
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

// Measures and draws a glyph on first use, then answers from `glyphs_`. A code point that fails is
// stored as well, so it is not tried again.
const TextAtlas::Glyph& TextAtlas::Get(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (font_ && TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    g.advance = static_cast<float>(advance);
    g.offsetX = static_cast<float>(std::min(0, minx));
    // A space or a glyph with no width keeps its advance but takes no atlas room.
    if (cp != ' ' && maxx > minx) {
      SDL_Color white{255, 255, 255, 255};
      if (SDL_Surface* s = ToRgba(TTF_RenderGlyph32_Blended(font_, cp, white))) {
        SDL_LockSurface(s);
        // When the atlas refuses the picture, the advance and offset set above still stand.
        g.drawn =
            atlas_.Add(s->w, s->h, static_cast<const uint8_t*>(s->pixels), s->pitch, g.region);
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
      }
    }
  }
  return glyphs_.emplace(cp, g).first->second;
}

float TextAtlas::Kerning(uint32_t prev, uint32_t cp) const {
  return font_ ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, prev, cp)) : 0;
}

}  // namespace engine
