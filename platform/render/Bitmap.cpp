/*
 * Keeps the pixels in one row-major array, four bytes each, and leaves PNG encoding to PngWriter.
 */
#include "platform/render/Bitmap.h"

#include "platform/render/PngWriter.h"

namespace engine {

// Negative sizes become 0. The array is sized from the clamped members, so they must stay declared
// before it.
Bitmap::Bitmap(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

Bitmap::Rgba Bitmap::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Bitmap::Set(int x, int y, const Rgba& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  for (int i = 0; i < 4; ++i) p[i] = c[i];
}

std::vector<uint8_t> Bitmap::EncodeToPng() const {
  if (IsEmpty()) return {};
  return PngWriter::Encode(*this);
}

bool Bitmap::WritePng(const std::string& path) const {
  return PngWriter::Write(*this, path);
}

}  // namespace engine
