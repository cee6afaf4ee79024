// PngWriter: PNG encoding of images with stb_image_write (a header, built
// in here), and writing them to files. Bitmap::EncodeToPng uses it, headless
// as well as on the desktop.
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
  // Nothing left to do: encoding is always there. Kept for older callers.
  static void Install() {}
};

}  // namespace engine
