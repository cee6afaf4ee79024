/*
 * Blurs a drawn picture by distance from the focus. Apply has Ensure size the colour and depth
 * textures, copies the framebuffer into them, builds the colour's mipmaps and draws one triangle
 * back over the source. Whether the copy works is remembered per framebuffer until Release forgets
 * it. On success the source is left bound with depth test and depth writes on but blending and
 * culling off, whatever they were before.
 */
#include "platform/gl/GlDepthOfField.h"

#include <algorithm>

namespace engine {

namespace {
// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), made from the index alone, so no
// vertex buffer is needed.
const char* kVs = R"(
out vec2 vUv;
void main() {
  // One triangle over the whole viewport.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// d undoes the projection: z -1 gives uNear and z 1 gives uFar. With a focus of 4, distances 3 to
// 5 stay sharp and 8 onwards gets the full radius; a radius of 4 pixels reads mip level 2. A
// discarded pixel keeps what the framebuffer already holds.
const char* kFs = R"(
uniform sampler2D uColor;  // the picture with its mipmaps: level n is a 2^n-pixel blur
uniform sampler2D uDepth;
uniform float uFocus;
uniform float uNear;
uniform float uFar;
uniform float uMaxRadius;  // pixels
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
  float z = texture(uDepth, vUv).r * 2.0 - 1.0;
  float d = 2.0 * uNear * uFar / (uFar + uNear - z * (uFar - uNear));
  // Blur radius in pixels: none within a quarter of the focus distance of it.
  float r = uMaxRadius * smoothstep(0.25, 1.0, abs(d - uFocus) / uFocus);
  if (r < 0.5) discard;
  fragColor = vec4(textureLod(uColor, vUv, log2(max(r, 1.0))).rgb, 1.0);
}
)";
}  // namespace

GlDepthOfField::GlDepthOfField(GlslDialect dialect) {
  if (!shader_.Build(kVs, kFs, dialect)) log_ = shader_.Log();
}

GlDepthOfField::~GlDepthOfField() {
  Release();
}

void GlDepthOfField::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  GLuint textures[] = {color_, depth_};
  for (GLuint t : textures)
    if (t) glDeleteTextures(1, &t);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
  // The answers held for textures of the old size, so each framebuffer is tested again.
  copies_.clear();
}

bool GlDepthOfField::Ensure(int width, int height) {
  if (fbo_ && width == width_ && height == height_) return true;
  Release();
  width_ = width;
  height_ = height;
  // Leaves `t` bound, which the mipmap calls after the colour texture depend on.
  auto texture = [&](GLuint& t, GLint internal, GLenum format, GLenum type, GLint filter) {
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  };
  texture(color_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
  // Trilinear: between two blur levels as the distance grows.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glGenerateMipmap(GL_TEXTURE_2D);
  // Unfiltered, as a depth averaged across an outline belongs to neither surface.
  texture(depth_, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool GlDepthOfField::Apply(int width, int height, float focus, float nearClip, float farClip,
                           GLuint emptyVao, GLuint drawn) {
  // The shader divides by the focus, so zero is refused.
  if (!Ok() || width <= 0 || height <= 0 || focus <= 0) return false;
  const bool ready = Ensure(width, height);
  // Searched after Ensure, which may clear the list.
  auto known = std::find_if(copies_.begin(), copies_.end(),
                            [drawn](const std::pair<GLuint, bool>& c) { return c.first == drawn; });
  if (!ready || (known != copies_.end() && !known->second)) {
    glBindFramebuffer(GL_FRAMEBUFFER, drawn);  // Ensure may have bound its own
    return false;
  }
  const bool check = known == copies_.end();
  // Clears errors left by earlier calls, so the check below sees those of the copy; the bound of 8
  // stops it from looping on a context that keeps reporting errors.
  if (check)
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
  // Copy (and resolve) the picture and its depth.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  const bool copied =
      check ? copies_.emplace_back(drawn, glGetError() == GL_NO_ERROR).second : known->second;
  glBindFramebuffer(GL_FRAMEBUFFER, drawn);
  glViewport(0, 0, width, height);
  if (!copied) return false;

  shader_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  // Box-filtered halvings of the picture: cheap blur of any radius, where a
  // software rasterizer would pay for every tap of a disc on every pixel.
  glGenerateMipmap(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glUniform1i(shader_.Uniform("uColor"), 0);
  glUniform1i(shader_.Uniform("uDepth"), 1);
  glUniform1f(shader_.Uniform("uFocus"), focus);
  glUniform1f(shader_.Uniform("uNear"), nearClip);
  glUniform1f(shader_.Uniform("uFar"), farClip);
  // A few pixels at most, as much on a big picture as on a small one.
  glUniform1f(shader_.Uniform("uMaxRadius"), std::max(1.5f, height * 0.0042f));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // The core profile needs a vertex array bound to draw, even one without attributes.
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Unit 1 is still active here, so this unbinds the depth texture; the colour on unit 0 follows.
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  return true;
}

}  // namespace engine
