/*
 * Draws text glyphs and emoji with SDL2_ttf and hands them over as tightly packed RGBA pixels plus
 * layout numbers. Text calls go through TextAt, which picks the font for the size asked for, and
 * both kinds of picture go through Picture, which converts and frees the SDL surface. A font that
 * failed to open turns into zero, false or an empty picture rather than an error.
 */
#include "platform/sdl/SdlGlyphSource.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "platform/gl/IconAtlas.h"
#include "platform/gl/TextAtlas.h"

namespace engine {

namespace {

// The surface's pixels as RGBA bytes; frees `s`.
GlyphPicture Picture(SDL_Surface* s) {
  GlyphPicture p;
  if (!s) return p;
  if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0)) {
    SDL_LockSurface(c);
    p.width = c->w;
    p.height = c->h;
    // Rows are packed without padding, so a picture 10 wide has 40 bytes a row. The surface's own
    // pitch can be larger, hence a copy row by row.
    p.pitch = c->w * 4;
    p.rgba.resize(static_cast<size_t>(p.pitch) * c->h);
    for (int y = 0; y < c->h; ++y)
      std::memcpy(p.rgba.data() + static_cast<size_t>(y) * p.pitch,
                  static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch,
                  p.pitch);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
  }
  SDL_FreeSurface(s);
  return p;
}

std::unique_ptr<GlyphSource> MakeSdlGlyphSource() {
  return std::make_unique<SdlGlyphSource>();
}

}  // namespace

SdlGlyphSource::SdlGlyphSource() {
  if (!TTF_WasInit()) TTF_Init();
  text_ = TTF_OpenFont(TextAtlas::kFontPath, TextAtlas::kBakeSize);
  emoji_ = TTF_OpenFont(IconAtlas::kFontPath, IconAtlas::kBitmapSize);
}

SdlGlyphSource::~SdlGlyphSource() {
  if (text_) TTF_CloseFont(text_);
  for (auto& [size, font] : textSizes_)
    if (font) TTF_CloseFont(font);
  if (emoji_) TTF_CloseFont(emoji_);
}

void SdlGlyphSource::InstallForPainters() {
  GlyphSource::Install(&MakeSdlGlyphSource);
}

TTF_Font* SdlGlyphSource::TextAt(int size) {
  if (!text_ || size == TextAtlas::kBakeSize) return text_;
  // A failed open is stored as null too, so that size is not tried again.
  auto it = textSizes_.find(size);
  if (it == textSizes_.end())
    it = textSizes_.emplace(size, TTF_OpenFont(TextAtlas::kFontPath, size)).first;
  return it->second;
}

float SdlGlyphSource::TextLineSkip(int size) {
  TTF_Font* font = TextAt(size);
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : 0;
}

bool SdlGlyphSource::TextGlyph(uint32_t cp, int size, GlyphPicture& out) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  TTF_Font* font = TextAt(size);
  if (!font || TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0)
    return false;
  if (cp != ' ' && maxx > minx)
    out = Picture(TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255}));
  // Set after the picture, because assigning `out` above replaces the whole struct. A glyph
  // reaching left of its origin (minx -2) gives offsetX -2; a positive minx gives 0.
  out.advance = static_cast<float>(advance);
  out.offsetX = static_cast<float>(std::min(0, minx));
  return true;
}

float SdlGlyphSource::Kerning(uint32_t prev, uint32_t cp, int size) {
  TTF_Font* font = TextAt(size);
  return font ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font, prev, cp)) : 0;
}

GlyphPicture SdlGlyphSource::Emoji(const std::string& utf8, int) {
  if (!emoji_) return {};
  // The emoji presentation selector (U+FE0F) has no picture of its own.
  std::string text = utf8;
  for (size_t p; (p = text.find("\xEF\xB8\x8F")) != std::string::npos;) text.erase(p, 3);
  return Picture(TTF_RenderUTF8_Blended(emoji_, text.c_str(), SDL_Color{255, 255, 255, 255}));
}

}  // namespace engine
