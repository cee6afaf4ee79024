/*
 * Draws the scene into an off-screen colour and depth target, then copies it to the real
 * framebuffer through a shader that blends along edges. Begin makes or reuses the target and
 * leaves it bound, the caller draws, and Finish runs the pass with the size kept by that Begin.
 * Finish therefore needs a Begin that returned true before it.
 */
#include "platform/desktop/GlEdgeSmoothing.h"

namespace engine {

namespace {
// Needs no vertex data: ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), and clipping
// cuts that triangle to the viewport.
const char* kVs = R"(
void main() {
  // One triangle over the whole viewport.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Diagonal neighbours tell whether the pixel lies on an edge and which way the
// edge runs; on one, the picture is averaged along the edge (two taps near the
// pixel, two farther out when they stay within the neighbours' brightness).
const char* kFs = R"(
uniform sampler2D uScene;
uniform vec2 uTexel;  // one pixel in texture units
layout(location = 0) out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec2 uv = gl_FragCoord.xy * uTexel;
  // Whole pixels are fetched unfiltered: far cheaper for a software rasterizer.
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 top = textureSize(uScene, 0) - 1;
  vec4 centre = texelFetch(uScene, p, 0);
  float nw = Luma(texelFetch(uScene, min(max(p + ivec2(-1, 1), 0), top), 0).rgb);
  float ne = Luma(texelFetch(uScene, min(p + ivec2(1, 1), top), 0).rgb);
  float sw = Luma(texelFetch(uScene, max(p + ivec2(-1, -1), 0), 0).rgb);
  float se = Luma(texelFetch(uScene, min(max(p + ivec2(1, -1), 0), top), 0).rgb);
  float m = Luma(centre.rgb);
  float lo = min(m, min(min(nw, ne), min(sw, se)));
  float hi = max(m, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.0312, hi * 0.125)) {
    fragColor = centre;
    return;
  }
  // Along the edge: the luma gradient turned a quarter.
  vec2 dir = vec2((nw + ne) - (sw + se), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * (0.25 * 0.125), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (texture(uScene, uv - dir * (1.0 / 6.0)).rgb +
                  texture(uScene, uv + dir * (1.0 / 6.0)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb +
                             texture(uScene, uv + dir * 0.5).rgb);
  float lb = Luma(b);
  fragColor = vec4((lb < lo || lb > hi) ? a : b, centre.a);
}
)";
}  // namespace

// A failed build leaves its message in log_, which Ok() tests, so Begin then refuses.
GlEdgeSmoothing::GlEdgeSmoothing(GlslDialect dialect) {
  if (!shader_.Build(kVs, kFs, dialect)) log_ = shader_.Log();
}

GlEdgeSmoothing::~GlEdgeSmoothing() {
  Release();
}

// Zeroing the names and sizes makes a second call harmless and has the next Begin build a new
// target.
void GlEdgeSmoothing::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool GlEdgeSmoothing::Begin(int width, int height) {
  if (!Ok() || width <= 0 || height <= 0) return false;
  if (!fbo_ || width != width_ || height != height_) {
    // Remembered because the set-up binds the new framebuffer; if that proves incomplete, drawing
    // goes back to this one.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    Release();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The edge taps fall between pixels, so they need linear filtering, and there are no mip
    // levels for the default minifying filter. Clamping keeps taps near the border from wrapping
    // to the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (!complete) {
      Release();
      return false;
    }
    width_ = width;
    height_ = height;
  }
  // Nothing is cleared here: a reused target still holds the previous scene until the caller
  // clears it.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width, height);
  return true;
}

// For a vertical edge, luma 1 on the left and 0 on the right, the shader's direction is (0,2),
// scaled by 16 and clamped to 8 pixels: the near taps lie 1.33 pixels up and down, the far ones 4.
// With a brightest luma of 1, a spread below 0.125 counts as no edge.
void GlEdgeSmoothing::Finish(GLuint out, GLuint emptyVao) {
  glBindFramebuffer(GL_FRAMEBUFFER, out);
  // The shader finds its scene pixel from gl_FragCoord, so the viewport must start at 0,0 and have
  // the scene's size.
  glViewport(0, 0, width_, height_);
  shader_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glUniform1i(shader_.Uniform("uScene"), 0);
  glUniform2f(shader_.Uniform("uTexel"), 1.0f / static_cast<float>(width_),
              1.0f / static_cast<float>(height_));
  // Depth test, blending and culling stay off afterwards; later drawing that wants them must
  // enable them again.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // The texture is the colour attachment of the next Begin, and sampling it while drawing into it
  // is undefined.
  glBindTexture(GL_TEXTURE_2D, 0);
  // glClear obeys the depth mask, so with it off the next depth clear would do nothing.
  glDepthMask(GL_TRUE);
}

}  // namespace engine
