// GlEdgeSmoothing: anti-aliasing by one pass over the finished picture, for
// software rasterizers. They shade every sample of a multisampled target, so
// 4x multisampling costs them about three times the frame's drawing; here the scene is
// drawn single-sampled into a target of this class, then drawn into the real
// target with its stair-stepped edges blended along their direction (pixels
// away from an edge are copied as they are): a small pass marks the 4 x 4
// blocks with an edge in them, the picture is copied whole (the ring the
// vignette darkens then darkened by blending), and only the marked blocks
// are smoothed. Needs a current GL context for its whole life.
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
  // Which passes Finish draws: both halves for a frame (the copy with the
  // vignette and the marks, then the smoothing of the marked blocks); one
  // alone for a warm-up that compiles them on two threads; or the smoothing
  // alone over every pixel (the same picture), for a rasterizer that shades
  // every pixel of a draw anyway (and where points as wide as a block are
  // not drawn).
  enum class Passes { Both, Copy, Smooth, Whole };
  // Draws the smoothed scene, vignetted, into framebuffer `out`, which is
  // left bound; its depth buffer is not touched.
  void Finish(GLuint out, GLuint emptyVao, const Vignette& vignette, Passes passes = Passes::Both);

 private:
  // Side of the square blocks the smoothing is drawn in.
  static constexpr int kBlock = 4;
  // Sides of the polygon inside the vignette's ring.
  static constexpr int kRingSides = 32;
  static int Blocks(int pixels) { return (pixels + kBlock - 1) / kBlock; }
  // Where the vignette starts to darken, in units of 1.2 / half the height.
  static float FadeStart(const Vignette& vignette);
  // Where it first changes a pixel's 8-bit value (1.05 and beyond: nowhere).
  static float VisibleFade(const Vignette& vignette);
  void Release();
  void Use(const GlShader& shader, const Vignette& vignette) const;
  GlslDialect dialect_;
  GlShader marks_, ring_, blocks_, whole_;
  bool blockPoints_ = false;
  std::string log_;
  int width_ = 0, height_ = 0;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0, marksFbo_ = 0, marksTexture_ = 0;
};

}  // namespace engine
