// Bitmap: RGBA pixels, 8 bits per channel, row 0 at the top. What a camera
// rendered into an off-screen target reads back as, and what a screenshot
// encodes (PNG, headless too).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Bitmap {
 public:
  using Rgba = std::array<uint8_t, 4>;

  Bitmap() = default;
  Bitmap(int width, int height);  // transparent black

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  std::vector<uint8_t>& Pixels() { return pixels_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // (0, 0) is the top-left pixel; out of range reads (0, 0, 0, 0).
  Rgba At(int x, int y) const;
  void Set(int x, int y, const Rgba& c);

  // PNG bytes; empty for an empty image.
  std::vector<uint8_t> EncodeToPng() const;
  // Encodes and writes the file, replacing one of that name; false when it
  // cannot be written (or the image is empty).
  bool WritePng(const std::string& path) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
