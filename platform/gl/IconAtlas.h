// IconAtlas: emoji pictures from the colour emoji font (Noto Color Emoji, a
// bitmap font opened at its bitmap size and scaled when drawn), baked into the
// shared atlas on first use. Icons of the game are emoji sprites by path.
// The pictures come from the program's GlyphSource (SDL2_ttf on the desktop,
// the browser's canvas on the web).
#pragma once

#include <string>
#include <unordered_map>

#include "platform/gl/GlAtlasTexture.h"
#include "platform/gl/GlyphSource.h"

namespace engine {

class IconAtlas {
 public:
  static constexpr int kBitmapSize = 109;  // the font's only strike
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

  // `source` (may be null: nothing is drawn) outlives the atlas.
  IconAtlas(GlAtlasTexture& atlas, GlyphSource* source);
  IconAtlas(const IconAtlas&) = delete;
  IconAtlas& operator=(const IconAtlas&) = delete;
  bool Ok() const { return source_ && source_->HasEmoji(); }

  // The atlas region of an emoji (UTF-8), or null when the font cannot draw it.
  const GlAtlasTexture::Region* Find(const std::string& utf8);
  size_t Count() const { return icons_.size(); }

 private:
  GlAtlasTexture& atlas_;
  GlyphSource* source_ = nullptr;
  std::unordered_map<std::string, GlAtlasTexture::Region> icons_;
  std::unordered_map<std::string, bool> missing_;
};

}  // namespace engine
