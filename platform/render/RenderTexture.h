// RenderTexture: an off-screen target of any size. A camera pointed at it
// renders there instead of the screen; the backend reads the result back into
// its image. Headless nothing is drawn and the image stays transparent.
#pragma once

#include <memory>

#include "platform/render/Bitmap.h"

namespace engine {

class RenderTexture {
 public:
  using Ptr = std::shared_ptr<RenderTexture>;

  RenderTexture(int width, int height, int depthBits = 24)
      : width_(width), height_(height), depthBits_(depthBits), image_(width, height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  int DepthBits() const { return depthBits_; }
  // The pixels of the last render into this target.
  const Bitmap& GetBitmap() const { return image_; }
  Bitmap& GetBitmap() { return image_; }
  // How many times a backend has rendered into it.
  int RenderCount() const { return renders_; }
  void MarkRendered() { ++renders_; }

 private:
  int width_;
  int height_;
  int depthBits_;
  Bitmap image_;
  int renders_ = 0;
};

}  // namespace engine
