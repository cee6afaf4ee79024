// GlAtlasTexture: one RGBA texture that text glyphs, emoji icons and a white
// block for plain shapes share, so a whole canvas draws with one texture and
// mostly one draw call. Pictures are packed on shelves as they are first
// needed and never re-rendered; pixels are stored premultiplied by alpha.
// Its smaller mip levels are worked out here, over the added picture only: a
// driver's mipmap pass over the whole texture (and, on a software rasterizer,
// compiling the shaders for it) costs more than a frame each time text is added.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/core/Math.h"

namespace engine {

class GlAtlasTexture {
 public:
  struct Region {
    Vec2 uvMin{0}, uvMax{0};  // uvMin is the top-left of the picture
    int width = 0, height = 0;
  };
  static constexpr int kSize = 2048;
  static constexpr int kLevels = 5;  // 2048 down to 128

  GlAtlasTexture();
  ~GlAtlasTexture();
  GlAtlasTexture(const GlAtlasTexture&) = delete;
  GlAtlasTexture& operator=(const GlAtlasTexture&) = delete;

  // Packs straight-alpha RGBA rows (top first); false when the atlas is full.
  bool Add(int width, int height, const uint8_t* rgba, int pitch, Region& out);
  const Region& White() const { return white_; }
  // Binds it to unit 0.
  void Bind();
  int Uploads() const { return uploads_; }
  // The texel (RGBA, premultiplied) at `level` as uploaded, for tests.
  const uint8_t* Texel(int level, int x, int y) const;

 private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  // Each level's pixels as last uploaded. calloc'd: pages never written cost nothing.
  std::unique_ptr<uint8_t, FreeDeleter> levels_[kLevels];
  GLuint texture_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  int uploads_ = 0;
  Region white_;
};

}  // namespace engine
