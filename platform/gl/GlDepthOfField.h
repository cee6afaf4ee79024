// GlDepthOfField: the depth-of-field pass of the GL renderer. It copies the
// bound framebuffer's colour and depth into textures of its own, then draws
// the picture back blurred by each pixel's distance from the focus: sharp
// near the focus distance, up to a few pixels of blur far from it (the far
// end of the hall, mostly). The blur reads the picture's mipmaps, one
// trilinear fetch a pixel. Pixels in focus are left untouched. Needs a
// current GL context for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/gl/GlShader.h"

namespace engine {

class GlDepthOfField {
 public:
  explicit GlDepthOfField(GlslDialect dialect = GlslDialect::Core330);
  ~GlDepthOfField();
  GlDepthOfField(const GlDepthOfField&) = delete;
  GlDepthOfField& operator=(const GlDepthOfField&) = delete;
  bool Ok() const { return log_.empty(); }
  const std::string& Log() const { return log_; }

  // Blurs the bound draw framebuffer `drawn` (`width` x `height`, drawn with
  // a camera of these clip planes) around `focus` world units. False, with
  // the picture unchanged, when its depth cannot be read (a window whose depth
  // format differs): that is asked of GL once per framebuffer and size, not
  // every frame.
  bool Apply(int width, int height, float focus, float nearClip, float farClip, GLuint emptyVao,
             GLuint drawn);

 private:
  bool Ensure(int width, int height);
  void Release();
  GlShader shader_;
  std::string log_;
  int width_ = 0, height_ = 0;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  // Whether copying from a framebuffer works, for those drawn since the last Ensure.
  std::vector<std::pair<GLuint, bool>> copies_;
};

}  // namespace engine
