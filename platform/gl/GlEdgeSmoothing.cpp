#include "platform/gl/GlEdgeSmoothing.h"

namespace engine {

namespace {
const char* kVs = R"(
void main() {
  // One triangle over the whole viewport.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shared by both passes: the edge test on the diagonal neighbours, and the
// camera's vignette (darkening towards the corners), applied here as the
// pass touches every pixel anyway.
const char* kCommon = R"(
uniform sampler2D uScene;
uniform vec2 uTexel;     // one pixel in texture units
uniform vec4 uVignette;  // intensity, fade start, 0.6 / half the height, unused
layout(location = 0) out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 Vignetted(vec3 c) {
  float d = length(gl_FragCoord.xy - 0.5 / uTexel) * uVignette.z;
  return c * (1.0 - clamp(uVignette.x * smoothstep(uVignette.y, 1.05, d), 0.0, 1.0));
}
// Whole pixels are fetched unfiltered: far cheaper for a software rasterizer.
float Corner(ivec2 p, ivec2 d, ivec2 top) {
  return Luma(texelFetch(uScene, clamp(p + d, ivec2(0), top), 0).rgb);
}
// The pixel, its diagonal neighbours' brightness and the range they span: an
// edge where that range is wide against the brightness.
struct Around {
  vec4 centre;
  float nw, ne, sw, se, lo, hi;
  bool edge;
};
Around LookAround() {
  Around a;
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 top = textureSize(uScene, 0) - 1;
  a.centre = texelFetch(uScene, p, 0);
  a.nw = Corner(p, ivec2(-1, 1), top);
  a.ne = Corner(p, ivec2(1, 1), top);
  a.sw = Corner(p, ivec2(-1, -1), top);
  a.se = Corner(p, ivec2(1, -1), top);
  float m = Luma(a.centre.rgb);
  a.lo = min(m, min(min(a.nw, a.ne), min(a.sw, a.se)));
  a.hi = max(m, max(max(a.nw, a.ne), max(a.sw, a.se)));
  a.edge = !(a.hi - a.lo < max(0.0312, a.hi * 0.125));
  return a;
}
)";

// First pass, over every pixel: the scene's colour, and a depth of 0 where
// the pixel lies on an edge (1 elsewhere) so that the second pass, depth
// tested, shades only blocks with edges in them. A software rasterizer skips
// a block whose pixels all fail the depth test; a branch it would not skip.
const char* kMarkFs = R"(
void main() {
  Around a = LookAround();
  gl_FragDepth = a.edge ? 0.0 : 1.0;
  fragColor = vec4(Vignetted(a.centre.rgb), a.centre.a);
}
)";

// Second pass, on edges: the picture averaged along the edge (two taps near
// the pixel, two farther out when they stay within the neighbours'
// brightness). Pixels off an edge keep their colour, so the pass is right
// even where no depth test spares them.
const char* kSmoothFs = R"(
void main() {
  vec2 uv = gl_FragCoord.xy * uTexel;
  Around a = LookAround();
  vec3 c = a.centre.rgb;
  // A branch, not a select: a rasterizer that runs the pass over every pixel
  // skips the taps where a block has no edge.
  if (a.edge) {
    // Along the edge: the luma gradient turned a quarter.
    vec2 dir = vec2((a.nw + a.ne) - (a.sw + a.se), (a.nw + a.sw) - (a.ne + a.se));
    float reduce = max((a.nw + a.ne + a.sw + a.se) * (0.25 * 0.125), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    // At level 0 (the only one): no derivatives needed inside the branch.
    vec3 near = 0.5 * (textureLod(uScene, uv - dir * (1.0 / 6.0), 0.0).rgb +
                       textureLod(uScene, uv + dir * (1.0 / 6.0), 0.0).rgb);
    vec3 far = near * 0.5 + 0.25 * (textureLod(uScene, uv - dir * 0.5, 0.0).rgb +
                                    textureLod(uScene, uv + dir * 0.5, 0.0).rgb);
    float lf = Luma(far);
    c = (lf < a.lo || lf > a.hi) ? near : far;
  }
  fragColor = vec4(Vignetted(c), a.centre.a);
}
)";
}  // namespace

GlEdgeSmoothing::GlEdgeSmoothing(GlslDialect dialect) {
  const std::string mark = std::string(kCommon) + kMarkFs;
  const std::string smooth = std::string(kCommon) + kSmoothFs;
  if (!mark_.Build(kVs, mark.c_str(), dialect)) log_ += mark_.Log();
  if (!smooth_.Build(kVs, smooth.c_str(), dialect)) log_ += smooth_.Log();
}

GlEdgeSmoothing::~GlEdgeSmoothing() {
  Release();
}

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
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    Release();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width, height);
  return true;
}

void GlEdgeSmoothing::Use(const GlShader& shader, const Vignette& vignette) const {
  shader.Use();
  glUniform1i(shader.Uniform("uScene"), 0);
  glUniform2f(shader.Uniform("uTexel"), 1.0f / static_cast<float>(width_),
              1.0f / static_cast<float>(height_));
  glUniform4f(shader.Uniform("uVignette"), vignette.intensity, 0.65f - vignette.smoothness * 0.5f,
              1.2f / static_cast<float>(height_), 0.0f);
}

void GlEdgeSmoothing::Finish(GLuint out, GLuint emptyVao, const Vignette& vignette, Passes passes) {
  glBindFramebuffer(GL_FRAMEBUFFER, out);
  glViewport(0, 0, width_, height_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao);
  glEnable(GL_DEPTH_TEST);
  if (passes == Passes::Whole) {
    // Every pixel through the smoothing, which keeps those off an edge as they are.
    Use(smooth_, vignette);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  if (passes == Passes::Both || passes == Passes::Mark) {
    // Every pixel copied, edges marked in `out`'s depth (which nothing after
    // the scene reads: the screen layer passes everywhere).
    Use(mark_, vignette);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  if (passes == Passes::Both || passes == Passes::Smooth) {
    // The triangle lies at depth 0.5: in front of the marked pixels only.
    Use(smooth_, vignette);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
}

}  // namespace engine
