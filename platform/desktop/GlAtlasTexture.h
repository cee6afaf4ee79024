// GlAtlasTexture: one RGBA texture that text glyphs, emoji icons and a white
// block for plain shapes share, so a whole canvas draws with one texture and
// mostly one draw call. Pictures are packed on shelves as they are first
// needed and never re-rendered; pixels are stored premultiplied by alpha.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

class GlAtlasTexture {
 public:
  struct Region {
    Vec2 uvMin{0}, uvMax{0};  // uvMin is the top-left of the picture
    int width = 0, height = 0;
  };
  static constexpr int kSize = 2048;

  GlAtlasTexture();
  ~GlAtlasTexture();
  GlAtlasTexture(const GlAtlasTexture&) = delete;
  GlAtlasTexture& operator=(const GlAtlasTexture&) = delete;

  // Packs straight-alpha RGBA rows (top first); false when the atlas is full.
  bool Add(int width, int height, const uint8_t* rgba, int pitch, Region& out);
  const Region& White() const { return white_; }
  // Binds it to unit 0, rebuilding the mipmaps when pictures were added.
  void Bind();
  int Uploads() const { return uploads_; }

 private:
  GLuint texture_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  bool dirty_ = false;
  int uploads_ = 0;
  Region white_;
};

}  // namespace engine
