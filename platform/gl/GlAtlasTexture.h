// GlAtlasTexture: one RGBA texture that text glyphs, emoji icons and a white
// block for plain shapes share, so a whole canvas draws with one texture and
// mostly one draw call. Pictures are packed on shelves as they are first
// needed and never re-rendered; pixels are stored premultiplied by alpha.
// Its smaller mip levels are worked out here, over the added picture only: a
// driver's mipmap pass over the whole texture (and, on a software rasterizer,
// compiling the shaders for it) costs more than a frame each time text is added.
// It starts a few shelves high and doubles its height when they are full: a
// driver clears every texel it allocates, and the start screen needs a tenth
// of the whole. Regions are given in the space of the whole height, so they
// stay right as it grows; the shader scales them by VScale.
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
  static constexpr int kSize = 2048;        // wide, and high at most
  static constexpr int kFirstHeight = 256;  // high at first
  static constexpr int kLevels = 5;         // 2048 down to 128 wide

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
  int Height() const { return height_; }  // texels, at level 0
  // What a region's v is multiplied by to address the texture as it is now.
  float VScale() const { return static_cast<float>(kSize) / static_cast<float>(height_); }
  // The texel (RGBA, premultiplied) at `level` as uploaded, for tests; rows
  // are kSize >> level texels long.
  const uint8_t* Texel(int level, int x, int y) const;

 private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  // Each level's pixels as last uploaded. calloc'd: pages never written cost nothing.
  std::unique_ptr<uint8_t, FreeDeleter> levels_[kLevels];
  // Doubles the height (new texture, the kept levels uploaded); false at the most.
  bool Grow();
  void Allocate();  // the GL levels at the current height, empty
  GLuint texture_ = 0;
  int height_ = kFirstHeight;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  int uploads_ = 0;
  Region white_;
};

}  // namespace engine
