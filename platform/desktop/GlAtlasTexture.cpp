/*
 * Packs pictures into one 2048 by 2048 texture, on shelves filled left to right and stacked from
 * row 0 up. The constructor clears the texture and adds the white block first, through the same
 * Add that later pictures use. Add uploads level 0 only and sets dirty_, and the next Bind
 * rebuilds the smaller levels, so drawing has to go through Bind after an Add.
 */
#include "platform/desktop/GlAtlasTexture.h"

#include <vector>

namespace engine {

namespace {
constexpr int kPad = 4;  // keeps neighbours from bleeding into the smaller mip levels
}

GlAtlasTexture::GlAtlasTexture() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Zeroes make the gaps between pictures transparent; null data would leave them undefined.
  std::vector<uint8_t> clear(static_cast<size_t>(kSize) * kSize * 4, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               clear.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4);
  std::vector<uint8_t> white(16 * 16 * 4, 255);
  Region r;
  Add(16, 16, white.data(), 16 * 4, r);
  // Sample the middle so filtering never reaches the edge.
  const float px = 1.0f / kSize;
  // The block lands at texel 2, so these corners are texels 8 and 12, six texels inside it on
  // every side.
  white_ = r;
  white_.uvMin = r.uvMin + Vec2(6 * px);
  white_.uvMax = r.uvMin + Vec2(10 * px);
}

GlAtlasTexture::~GlAtlasTexture() {
  glDeleteTextures(1, &texture_);
}

// On false `out` is untouched, and a shorter or narrower picture may still fit.
bool GlAtlasTexture::Add(int width, int height, const uint8_t* rgba, int pitch, Region& out) {
  if (width <= 0 || height <= 0 || width + kPad > kSize) return false;
  if (shelfX_ + width + kPad > kSize) {
    // A shelf is as tall as its tallest picture: after one of height 16 at row 0 the next starts
    // at row 20.
    shelfY_ += shelfH_ + kPad;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + height + kPad > kSize) return false;
  std::vector<uint8_t> premul(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rgba + static_cast<size_t>(y) * pitch;
    uint8_t* dst = &premul[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      const unsigned a = src[x * 4 + 3];
      // Adding 127 rounds to nearest: colour 150 at alpha 129 gives 76, where plain division gives
      // 75.
      for (int k = 0; k < 3; ++k)
        dst[x * 4 + k] = static_cast<uint8_t>((src[x * 4 + k] * a + 127) / 255);
      dst[x * 4 + 3] = static_cast<uint8_t>(a);
    }
  }
  const int x = shelfX_ + kPad / 2, y = shelfY_ + kPad / 2;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, premul.data());
  shelfX_ += width + kPad;
  if (height > shelfH_) shelfH_ = height;
  out.width = width;
  out.height = height;
  out.uvMin = Vec2(x, y) / static_cast<float>(kSize);
  out.uvMax = Vec2(x + width, y + height) / static_cast<float>(kSize);
  dirty_ = true;
  ++uploads_;
  return true;
}

void GlAtlasTexture::Bind() {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Many Adds between two Binds cost one rebuild.
  if (dirty_) {
    glGenerateMipmap(GL_TEXTURE_2D);
    dirty_ = false;
  }
}

}  // namespace engine
