/*
 * Encodes a bitmap to PNG bytes in memory, then saves those bytes through a standard stream, so
 * stb_image_write is built without its own file functions.
 */
#include "platform/render/PngWriter.h"

#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

std::vector<uint8_t> PngWriter::Encode(const Bitmap& image) {
  std::vector<uint8_t> out;
  if (image.IsEmpty()) return out;
  // Appends, so the result is whole however many pieces the encoder hands over.
  auto sink = [](void* ctx, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
  };
  // Four bytes a pixel in packed rows: a width of 10 gives a stride of 40.
  stbi_write_png_to_func(sink, &out, image.Width(), image.Height(), 4, image.Pixels().data(),
                         image.Width() * 4);
  return out;
}

bool PngWriter::Write(const Bitmap& image, const std::string& path) {
  const std::vector<uint8_t> bytes = Encode(image);
  // Checked before the open, whose trunc would wipe an existing file.
  if (bytes.empty()) return false;
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace engine
