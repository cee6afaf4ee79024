// GlEdgeSmoothing: anti-aliasing by one pass over the finished picture, for
// software rasterizers. They shade every sample of a multisampled target, so
// 4x multisampling costs them about three times the frame's drawing; here the scene is
// drawn single-sampled into a target of this class, then drawn into the real
// target with its stair-stepped edges blended along their direction (pixels
// away from an edge are copied as they are): a cheap pass copies every pixel
// and marks the edges in the depth buffer, a second one smooths only the
// marked blocks. Needs a current GL context for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "platform/gl/GlShader.h"

namespace engine {

class GlEdgeSmoothing {
 public:
  explicit GlEdgeSmoothing(GlslDialect dialect = GlslDialect::Core330);
  ~GlEdgeSmoothing();
  GlEdgeSmoothing(const GlEdgeSmoothing&) = delete;
  GlEdgeSmoothing& operator=(const GlEdgeSmoothing&) = delete;
  bool Ok() const { return log_.empty(); }
  const std::string& Log() const { return log_; }

  // Binds the scene target of `width` x `height` (colour and depth) for
  // drawing; false when it cannot be made, with the bindings unchanged.
  bool Begin(int width, int height);
  GLuint Framebuffer() const { return fbo_; }  // the one Begin binds
  // The camera's vignette, darkening towards the corners (intensity 0: none).
  struct Vignette {
    float intensity = 0, smoothness = 0;
  };
  // Which passes Finish draws: both for a frame; one alone for a warm-up
  // that compiles them on two threads; or the smoothing alone over every
  // pixel (the same picture), for a rasterizer that shades a pixel before
  // its depth test: the marks would spare it nothing.
  enum class Passes { Both, Mark, Smooth, Whole };
  // Draws the smoothed scene, vignetted, into framebuffer `out`, which is
  // left bound; its depth buffer, if any, is overwritten.
  void Finish(GLuint out, GLuint emptyVao, const Vignette& vignette, Passes passes = Passes::Both);

 private:
  void Release();
  void Use(const GlShader& shader, const Vignette& vignette) const;
  GlShader mark_, smooth_;
  std::string log_;
  int width_ = 0, height_ = 0;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace engine
