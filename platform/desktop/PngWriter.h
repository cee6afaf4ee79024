// PngWriter: PNG encoding of images with stb_image_write, and writing them to
// files. Install() makes it the encoder behind Bitmap::EncodeToPng, so game
// code (the screenshot tool) encodes without knowing the backend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Bitmap.h"

namespace engine {

class PngWriter {
 public:
  static std::vector<uint8_t> Encode(const Bitmap& image);
  // Replaces any file of that name; false when it cannot be written.
  static bool Write(const Bitmap& image, const std::string& path);
  static void Install();
};

}  // namespace engine
