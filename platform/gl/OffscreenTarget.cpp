/*
 * Gives the caller a framebuffer to draw into, and gets the picture out by a blit that resolves
 * its samples, either straight into the caller's framebuffer or into a second, single-sampled one
 * that pixels are read from. Ensure comes first, because it makes both framebuffers and sets the
 * size the other calls use. BlitTo, Read and a reallocating Ensure leave framebuffer 0 bound, so
 * Bind has to be called again before more drawing.
 */
#include "platform/gl/OffscreenTarget.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

OffscreenTarget::~OffscreenTarget() {
  Release();
}

void OffscreenTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  GLuint rbs[] = {color_, depth_, resolveColor_};
  for (GLuint rb : rbs)
    if (rb) glDeleteRenderbuffers(1, &rb);
  if (colorTexture_) glDeleteTextures(1, &colorTexture_);
  // Zeroed names make a second Release harmless, and Ensure relies on a zero colorTexture_ to
  // choose the renderbuffer.
  fbo_ = color_ = depth_ = resolveFbo_ = resolveColor_ = colorTexture_ = 0;
  width_ = height_ = 0;
}

bool OffscreenTarget::Ensure(int width, int height, int samples) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Compares with the count asked for, not the capped one: a request for 8 on a driver capped at 4
  // would otherwise reallocate on every call.
  if (fbo_ && width == width_ && height == height_ && samples == requested_) return true;
  Release();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  requested_ = samples;
  samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
  width_ = width;
  height_ = height;

#ifndef __EMSCRIPTEN__
  GLint maxTextureSamples = 0;
  glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &maxTextureSamples);
  // Colour and depth need equal sample counts, so the texture limit lowers both: 8 asked for, with
  // 8 allowed in renderbuffers and 4 in textures, gives 4.
  samples_ = std::min(samples_, static_cast<int>(maxTextureSamples));
  if (samples_ > 0) {
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colorTexture_);
    // GL_TRUE fixes the sample positions, which GL demands when a texture and a renderbuffer share
    // one framebuffer.
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, GL_RGBA8, width, height, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  }
#endif
  if (!colorTexture_) {
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    // With samples_ at 0 this is plain single-sampled storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  }
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
#ifndef __EMSCRIPTEN__
  // WebGL2 has no multisampled textures: there the colour is always a renderbuffer.
  if (colorTexture_)
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                           colorTexture_, 0);
  else
#endif
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  glGenRenderbuffers(1, &resolveColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void OffscreenTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

void OffscreenTarget::BlitTo(GLuint fbo, int width, int height) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    (width == width_ && height == height_) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OffscreenTarget::Read(Bitmap& out) {
  // glReadPixels cannot read a multisampled framebuffer, so the picture is resolved first; BlitTo
  // ends on framebuffer 0, hence the bind below.
  BlitTo(resolveFbo_, width_, height_);
  if (out.Width() != width_ || out.Height() != height_) out = Bitmap(width_, height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> rows(static_cast<size_t>(width_) * height_ * 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL's rows start at the bottom; images start at the top.
  const size_t stride = static_cast<size_t>(width_) * 4;
  // With a height of 3, output row 0 comes from GL row 2.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&out.Pixels()[y * stride], &rows[(height_ - 1 - y) * stride], stride);
}

}  // namespace engine
