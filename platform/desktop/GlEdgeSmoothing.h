// GlEdgeSmoothing: anti-aliasing by one pass over the finished picture, for
// software rasterizers. They shade every sample of a multisampled target, so
// 4x multisampling costs them about three times the frame's drawing; here the scene is
// drawn single-sampled into a target of this class, then drawn into the real
// target with its stair-stepped edges blended along their direction (pixels
// away from an edge are copied as they are). Needs a current GL context for
// its whole life.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "platform/desktop/GlShader.h"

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
  // Draws the smoothed scene into framebuffer `out`, which is left bound.
  void Finish(GLuint out, GLuint emptyVao);

 private:
  void Release();
  GlShader shader_;
  std::string log_;
  int width_ = 0, height_ = 0;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace engine
