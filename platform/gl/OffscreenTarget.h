// OffscreenTarget: a framebuffer of any size to draw a frame into, with 4x
// multisampling where the driver offers it, a 24-bit depth buffer, and a
// single-sampled copy for reading the pixels back or showing them on screen.
// On desktop GL a multisampled colour buffer is a texture, so a shader of
// ours can resolve it (see ColorTexture). Needs a current GL context for its
// whole life.
#pragma once

#include <epoxy/gl.h>

#include "platform/render/Bitmap.h"

namespace engine {

class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  // (Re)allocates when the size or sample count changes; samples are capped
  // by the driver. False when the framebuffer is incomplete.
  bool Ensure(int width, int height, int samples = 4);
  void Bind() const;  // as the draw target, viewport set
  // Resolves the multisampled picture into `fbo` (0: the window) at the same size.
  void BlitTo(GLuint fbo, int width, int height) const;
  // Resolves and reads back as RGBA rows from the top.
  void Read(Bitmap& out);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Samples() const { return samples_; }
  GLuint Framebuffer() const { return fbo_; }  // the one Bind binds
  // The multisampled colour as a GL_TEXTURE_2D_MULTISAMPLE; 0 when the
  // colour is single-sampled or a renderbuffer (GLSL ES 3.00 cannot read one).
  GLuint ColorTexture() const { return colorTexture_; }

 private:
  void Release();
  int width_ = 0, height_ = 0, samples_ = 0, requested_ = -1;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0, colorTexture_ = 0;
  GLuint resolveFbo_ = 0, resolveColor_ = 0;
};

}  // namespace engine
