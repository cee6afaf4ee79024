// Bitmap: RGBA pixels, 8 bits per channel, row 0 at the top. What a camera
// rendered into an off-screen target reads back as, and what a screenshot
// encodes. PNG encoding is installed by the desktop backend (headless there is
// no encoder, and EncodeToPng gives nothing).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Bitmap {
 public:
  using Rgba = std::array<uint8_t, 4>;
  using PngEncoder = std::function<std::vector<uint8_t>(const Bitmap&)>;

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

  // PNG bytes, or empty when no encoder is installed or the image is empty.
  std::vector<uint8_t> EncodeToPng() const;
  static void SetPngEncoder(PngEncoder encoder);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
