// IconAtlas: emoji pictures from the colour emoji font (Noto Color Emoji, a
// bitmap font opened at its bitmap size and scaled when drawn), baked into the
// shared atlas on first use. Icons of the game are emoji sprites by path.
// The pictures come from SDL2_ttf on the desktop (platform/sdl/SdlIconAtlas.cpp)
// and from the browser's canvas on the web (platform/web/WebIconAtlas.cpp).
#pragma once

#include <string>
#include <unordered_map>

#include "platform/gl/GlAtlasTexture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class IconAtlas {
 public:
  static constexpr int kBitmapSize = 109;  // the font's only strike
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

  explicit IconAtlas(GlAtlasTexture& atlas);
  ~IconAtlas();
  IconAtlas(const IconAtlas&) = delete;
  IconAtlas& operator=(const IconAtlas&) = delete;
  bool Ok() const { return font_ != nullptr; }

  // The atlas region of an emoji (UTF-8), or null when the font cannot draw it.
  const GlAtlasTexture::Region* Find(const std::string& utf8);
  size_t Count() const { return icons_.size(); }

 private:
  GlAtlasTexture& atlas_;
  TTF_Font* font_ = nullptr;
  std::unordered_map<std::string, GlAtlasTexture::Region> icons_;
  std::unordered_map<std::string, bool> missing_;
};

}  // namespace engine
