/*
 * Keeps pictures packed in one mipmapped texture, with a copy of each level in memory. Add finds a
 * place on the current shelf, calls Grow while the texture is too low, writes the picture into the
 * level 0 copy, works out the smaller levels from it and uploads the touched rectangles. Grow
 * refills the reallocated texture from those copies, so the two must change together. A GL context
 * must be current throughout.
 */
#include "platform/gl/GlAtlasTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {
constexpr int kPad = 4;  // keeps neighbours from bleeding into the smaller mip levels

constexpr int LevelSize(int level) {
  return GlAtlasTexture::kSize >> level;
}
}  // namespace

GlAtlasTexture::GlAtlasTexture() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  for (int l = 0; l < kLevels; ++l) {
    const size_t n = static_cast<size_t>(LevelSize(l)) * (height_ >> l) * 4;
    // Zeroed, so the box filter reads clear texels round a picture.
    levels_[l].reset(static_cast<uint8_t*>(std::calloc(n, 1)));
  }
  Allocate();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Without this limit GL would expect levels down to 1x1 and treat the texture as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kLevels - 1);
  std::vector<uint8_t> white(16 * 16 * 4, 255);
  Region r;
  Add(16, 16, white.data(), 16 * 4, r);
  // Sample the middle so filtering never reaches the edge.
  const float px = 1.0f / kSize;
  white_ = r;
  // The block fills texels 2 to 18, so this spans 8/2048 to 12/2048, six texels inside every side.
  white_.uvMin = r.uvMin + Vec2(6 * px);
  white_.uvMax = r.uvMin + Vec2(10 * px);
}

void GlAtlasTexture::Allocate() {
  // Texels never written are never sampled: each picture is uploaded with a
  // clear border and every smaller level with a texel to spare round it.
  for (int l = 0; l < kLevels; ++l)
    glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, LevelSize(l), height_ >> l, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
}

bool GlAtlasTexture::Grow() {
  if (height_ >= kSize) return false;
  const int old = height_;
  height_ *= 2;
  // Rows are whole level widths, so the kept pixels are the start of the new ones.
  for (int l = 0; l < kLevels; ++l) {
    const size_t row = static_cast<size_t>(LevelSize(l)) * 4;
    uint8_t* grown = static_cast<uint8_t*>(std::calloc(row * (height_ >> l), 1));
    std::memcpy(grown, levels_[l].get(), row * (old >> l));
    levels_[l].reset(grown);
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Respecifying the levels drops their contents, hence the upload from the copies below.
  Allocate();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  for (int l = 0; l < kLevels; ++l)
    glTexSubImage2D(GL_TEXTURE_2D, l, 0, 0, LevelSize(l), old >> l, GL_RGBA, GL_UNSIGNED_BYTE,
                    levels_[l].get());
  return true;
}

GlAtlasTexture::~GlAtlasTexture() {
  glDeleteTextures(1, &texture_);
}

const uint8_t* GlAtlasTexture::Texel(int level, int x, int y) const {
  return levels_[level].get() + (static_cast<size_t>(y) * LevelSize(level) + x) * 4;
}

bool GlAtlasTexture::Add(int width, int height, const uint8_t* rgba, int pitch, Region& out) {
  if (width <= 0 || height <= 0 || width + kPad > kSize) return false;
  if (shelfX_ + width + kPad > kSize) {
    shelfY_ += shelfH_ + kPad;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  // One doubling may not do: 804 rows needed at height 256 take two, to 1024.
  while (shelfY_ + height + kPad > height_)
    if (!Grow()) return false;
  const int x = shelfX_ + kPad / 2, y = shelfY_ + kPad / 2;
  // Taken after the growing above, which frees the old level buffers.
  uint8_t* base = levels_[0].get();
  for (int row = 0; row < height; ++row) {
    const uint8_t* src = rgba + static_cast<size_t>(row) * pitch;
    uint8_t* dst = base + (static_cast<size_t>(y + row) * kSize + x) * 4;
    for (int col = 0; col < width; ++col) {
      const unsigned a = src[col * 4 + 3];
      // Rounded to nearest: 200 at alpha 128 is (25600 + 127) / 255 = 100.
      for (int k = 0; k < 3; ++k)
        dst[col * 4 + k] = static_cast<uint8_t>((src[col * 4 + k] * a + 127) / 255);
      dst[col * 4 + 3] = static_cast<uint8_t>(a);
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The picture with its clear border; then each smaller level over the
  // texels it touches, one to spare on every side for the filter.
  int x0 = x - kPad / 2, y0 = y - kPad / 2, x1 = x + width + kPad / 2, y1 = y + height + kPad / 2;
  for (int l = 0; l < kLevels; ++l) {
    const int size = LevelSize(l);
    if (l > 0) {
      // The first block's span of 0 to 20 becomes 0 to 11, then 0 to 7, 0 to 5 and 0 to 4.
      x0 = std::max(x0 / 2 - 1, 0);
      y0 = std::max(y0 / 2 - 1, 0);
      x1 = std::min((x1 + 1) / 2 + 1, size);
      y1 = std::min((y1 + 1) / 2 + 1, height_ >> l);
      // A 2x2 box of the level above, rounded.
      const uint8_t* up = levels_[l - 1].get();
      uint8_t* here = levels_[l].get();
      const size_t upRow = static_cast<size_t>(size) * 2 * 4;
      // Texels shared with a neighbouring picture stay right, as the level above holds both.
      // Colours are premultiplied, so clear texels add no tint.
      for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx) {
          const uint8_t* a = up + static_cast<size_t>(ty) * 2 * upRow + static_cast<size_t>(tx) * 8;
          uint8_t* d = here + (static_cast<size_t>(ty) * size + tx) * 4;
          for (int k = 0; k < 4; ++k)
            d[k] =
                static_cast<uint8_t>((a[k] + a[4 + k] + a[upRow + k] + a[upRow + 4 + k] + 2) / 4);
        }
    }
    // Lets GL step by whole rows of the copy while it reads a narrower rectangle.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, size);
    glTexSubImage2D(GL_TEXTURE_2D, l, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                    levels_[l].get() + (static_cast<size_t>(y0) * size + x0) * 4);
  }
  // Pixel store state belongs to the whole context; a leftover row length would skew later
  // uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  shelfX_ += width + kPad;
  if (height > shelfH_) shelfH_ = height;
  out.width = width;
  out.height = height;
  // v is over kSize too: row 128 is 0.0625, which VScale's 8 at height 256 brings to 0.5.
  out.uvMin = Vec2(x, y) / static_cast<float>(kSize);
  out.uvMax = Vec2(x + width, y + height) / static_cast<float>(kSize);
  ++uploads_;
  return true;
}

void GlAtlasTexture::Bind() {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
}

}  // namespace engine
