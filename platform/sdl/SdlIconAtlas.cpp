// The desktop's IconAtlas: emoji pictures from SDL2_ttf.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "platform/gl/IconAtlas.h"

namespace engine {

IconAtlas::IconAtlas(GlAtlasTexture& atlas) : atlas_(atlas) {
  if (!TTF_WasInit()) TTF_Init();
  font_ = TTF_OpenFont(kFontPath, kBitmapSize);
}

IconAtlas::~IconAtlas() {
  if (font_) TTF_CloseFont(font_);
}

// Draws an icon the first time it is asked for and answers from `icons_` after that. The caches
// are keyed by the string as passed, so the same emoji with and without the selector takes two
// entries.
const GlAtlasTexture::Region* IconAtlas::Find(const std::string& utf8) {
  auto it = icons_.find(utf8);
  if (it != icons_.end()) return &it->second;
  if (!font_ || utf8.empty() || missing_.count(utf8)) return nullptr;
  // The emoji presentation selector (U+FE0F) has no picture of its own.
  std::string text = utf8;
  for (size_t p; (p = text.find("\xEF\xB8\x8F")) != std::string::npos;) text.erase(p, 3);
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* raw = TTF_RenderUTF8_Blended(font_, text.c_str(), white);
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  // The converted surface is a separate copy, so the raw one can go here.
  if (raw) SDL_FreeSurface(raw);
  GlAtlasTexture::Region r;
  bool ok = false;
  if (s) {
    SDL_LockSurface(s);
    ok = atlas_.Add(s->w, s->h, static_cast<const uint8_t*>(s->pixels), s->pitch, r);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  // A failed render, conversion or atlas add is remembered, so later calls return null at the
  // check above without drawing again.
  if (!ok) {
    missing_[utf8] = true;
    return nullptr;
  }
  return &icons_.emplace(utf8, r).first->second;
}

}  // namespace engine
