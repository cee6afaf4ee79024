/*
 * Turns emoji text into an atlas region, asking the source for a picture once and remembering both
 * successes and refusals.
 */
#include "platform/gl/IconAtlas.h"

namespace engine {

IconAtlas::IconAtlas(GlAtlasTexture& atlas, GlyphSource* source) : atlas_(atlas), source_(source) {}

const GlAtlasTexture::Region* IconAtlas::Find(const std::string& utf8) {
  auto it = icons_.find(utf8);
  if (it != icons_.end()) return &it->second;
  if (!Ok() || utf8.empty() || missing_.count(utf8)) return nullptr;
  const GlyphPicture p = source_->Emoji(utf8, kBitmapSize);
  GlAtlasTexture::Region r;
  if (p.rgba.empty() || !atlas_.Add(p.width, p.height, p.rgba.data(), p.pitch, r)) {
    missing_[utf8] = true;
    return nullptr;
  }
  // Map entries keep their address as the map grows, so pointers handed out earlier stay valid.
  return &icons_.emplace(utf8, r).first->second;
}

}  // namespace engine
