// The web build's IconAtlas: emoji pictures from the browser's canvas.
#include "platform/gl/IconAtlas.h"
#include "platform/web/WebGlyphs.h"

// An empty type is enough here: it completes the type behind font_ so that new and delete compile.
struct _TTF_Font {};

namespace engine {

IconAtlas::IconAtlas(GlAtlasTexture& atlas) : atlas_(atlas) {
  font_ = new _TTF_Font;
}

IconAtlas::~IconAtlas() {
  delete font_;
}

const GlAtlasTexture::Region* IconAtlas::Find(const std::string& utf8) {
  auto it = icons_.find(utf8);
  if (it != icons_.end()) return &it->second;
  if (utf8.empty() || missing_.count(utf8)) return nullptr;
  const web::GlyphPicture p = web::Emoji(utf8, kBitmapSize);
  GlAtlasTexture::Region r;
  // An emoji that came back empty or that the atlas refused is remembered in missing_, so later
  // lookups return null without drawing it again.
  if (p.rgba.empty() || !atlas_.Add(p.width, p.height, p.rgba.data(), p.width * 4, r)) {
    missing_[utf8] = true;
    return nullptr;
  }
  return &icons_.emplace(utf8, r).first->second;
}

}  // namespace engine
