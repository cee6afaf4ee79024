#include "platform/gl/GlEdgeSmoothing.h"

#include <cmath>

namespace engine {

namespace {
const char* kVs = R"(
void main() {
  // One triangle over the whole viewport.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shared by the passes: the edge test on the diagonal neighbours, and the
// camera's vignette (darkening towards the corners), applied by the pass
// that draws the pixel.
const char* kCommon = R"(
uniform sampler2D uScene;
uniform vec2 uTexel;     // one pixel in texture units
uniform vec4 uVignette;  // intensity, fade start, 0.6 / half the height, unused
uniform vec2 uCentre;    // the picture's centre in pixels: no divide a pixel
layout(location = 0) out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 Vignetted(vec3 c) {
  float d = length(gl_FragCoord.xy - uCentre) * uVignette.z;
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

// The smoothing's blocks: one pixel here for each kBlock x kBlock of the
// scene, lit where any pixel of the block passes the edge test (the very test
// the smoothing makes, on the same fetched pixels), so no edge is missed.
const char* kBlockMarkFs = R"(
const int N = BLOCK + 2;  // the block and the neighbours its pixels test
void main() {
  ivec2 o = ivec2(gl_FragCoord.xy) * BLOCK - 1;
  ivec2 top = textureSize(uScene, 0) - 1;
  float l[N * N];
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x)
      l[y * N + x] = Luma(texelFetch(uScene, clamp(o + ivec2(x, y), ivec2(0), top), 0).rgb);
  bool edge = false;
  for (int y = 1; y <= BLOCK; ++y)
    for (int x = 1; x <= BLOCK; ++x) {
      float m = l[y * N + x];
      float nw = l[(y + 1) * N + x - 1], ne = l[(y + 1) * N + x + 1];
      float sw = l[(y - 1) * N + x - 1], se = l[(y - 1) * N + x + 1];
      float lo = min(m, min(min(nw, ne), min(sw, se)));
      float hi = max(m, max(max(nw, ne), max(sw, se)));
      edge = edge || !(hi - lo < max(0.0312, hi * 0.125));
    }
  fragColor = vec4(edge ? 1.0 : 0.0);
}
)";

// The ring outside the vignette's inner radius, where it darkens: `SIDES`
// quads around the centre, their inner corners on that circle (so the
// polygon lies inside it and the ring covers all outside).
const char* kRingVs = R"(
uniform vec4 uRing;  // the centre (pixels), the inner and outer radius
uniform vec2 uSize;  // the viewport in pixels
void main() {
  // Two triangles a side: (in0, out0, out1) and (in0, out1, in1).
  int k = gl_VertexID % 6;
  int step = gl_VertexID / 6 + ((k == 2 || k == 4 || k == 5) ? 1 : 0);
  bool outer = k == 1 || k == 2 || k == 4;
  float a = float(step) * (6.28318531 / float(SIDES));
  vec2 p = uRing.xy + vec2(cos(a), sin(a)) * (outer ? uRing.w : uRing.z);
  gl_Position = vec4(p / uSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vignette's darkening, multiplied into the copy by the blending: no
// read of the scene for it.
const char* kRingFs = R"(
void main() {
  fragColor = vec4(Vignetted(vec3(1.0)), 1.0);
}
)";

// One point a block over the block, where its mark is lit; off the view (and
// so dropped) where not. A block cut by the picture's edge keeps its point's
// centre inside it, and its point covers it.
const char* kBlocksVs = R"(
uniform sampler2D uMarks;
uniform vec2 uSize;  // the viewport in pixels
void main() {
  ivec2 n = textureSize(uMarks, 0);
  ivec2 b = ivec2(gl_VertexID % n.x, gl_VertexID / n.x);
  vec2 c = min(vec2(b * BLOCK) + float(BLOCK) * 0.5, uSize - 0.5);
  bool lit = texelFetch(uMarks, b, 0).r > 0.5;
  gl_Position = lit ? vec4(c / uSize * 2.0 - 1.0, 0.0, 1.0) : vec4(2.0, 2.0, 2.0, 1.0);
  gl_PointSize = float(BLOCK);
}
)";

// The smoothing, on the marked blocks (or every pixel): the picture
// averaged along the edge (two taps near the pixel, two farther out when
// they stay within the neighbours' brightness). Pixels off an edge keep
// their colour, so any pixel may be drawn with it.
const char* kSmoothFs = R"(
void main() {
  vec2 uv = gl_FragCoord.xy * uTexel;
  Around a = LookAround();
  vec3 c = a.centre.rgb;
  // A branch, not a select: a rasterizer skips the taps where a block of
  // pixels it shades together has no edge.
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

GlEdgeSmoothing::GlEdgeSmoothing(GlslDialect dialect) : dialect_(dialect) {
  const std::string defines = "#define BLOCK " + std::to_string(kBlock) + "\n#define SIDES " +
                              std::to_string(kRingSides) + "\n";
  const std::string common = defines + kCommon;
  const std::string blocksVs = defines + kBlocksVs, ringVs = defines + kRingVs;
  const struct {
    GlShader& shader;
    std::string vs, fs;
  } programs[] = {
      {marks_, kVs, common + kBlockMarkFs},
      {ring_, ringVs, common + kRingFs},
      {blocks_, blocksVs, common + kSmoothFs},
      {whole_, kVs, common + kSmoothFs},
  };
  for (const auto& p : programs)
    if (!p.shader.Build(p.vs.c_str(), p.fs.c_str(), dialect)) log_ += p.shader.Log();
  // Learnt once: a point as wide as a block is not every GL's to draw.
  GLfloat range[2] = {0, 0};
  glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
  blockPoints_ = range[1] >= static_cast<float>(kBlock);
}

GlEdgeSmoothing::~GlEdgeSmoothing() {
  Release();
}

void GlEdgeSmoothing::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (marksFbo_) glDeleteFramebuffers(1, &marksFbo_);
  if (marksTexture_) glDeleteTextures(1, &marksTexture_);
  fbo_ = color_ = depth_ = marksFbo_ = marksTexture_ = 0;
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
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The blocks' marks, unfiltered.
    glGenTextures(1, &marksTexture_);
    glBindTexture(GL_TEXTURE_2D, marksTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Blocks(width), Blocks(height), 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &marksFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, marksFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, marksTexture_, 0);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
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
  glUniform4f(shader.Uniform("uVignette"), vignette.intensity, FadeStart(vignette),
              1.2f / static_cast<float>(height_), 0.0f);
  glUniform2f(shader.Uniform("uSize"), static_cast<float>(width_), static_cast<float>(height_));
  glUniform2f(shader.Uniform("uCentre"), static_cast<float>(width_) * 0.5f,
              static_cast<float>(height_) * 0.5f);
}

float GlEdgeSmoothing::FadeStart(const Vignette& vignette) {
  return 0.65f - vignette.smoothness * 0.5f;
}

float GlEdgeSmoothing::VisibleFade(const Vignette& vignette) {
  // The darkening is intensity * smoothstep(start, 1.05, d): nearer than
  // where it reaches half a level of 255, no pixel's value changes.
  constexpr float kHalfLevel = 0.5f / 255.0f;
  const float start = FadeStart(vignette);
  if (vignette.intensity <= kHalfLevel || start >= 1.05f) return 1.05f;
  // smoothstep's 3t^2 - 2t^3 rises on 0..1: halved down to the level.
  float lo = 0, hi = 1;
  for (int i = 0; i < 24; ++i) {
    const float t = (lo + hi) * 0.5f;
    (vignette.intensity * t * t * (3 - 2 * t) < kHalfLevel ? lo : hi) = t;
  }
  return start + lo * (1.05f - start);
}

void GlEdgeSmoothing::Finish(GLuint out, GLuint emptyVao, const Vignette& vignette, Passes passes) {
  if (passes != Passes::Whole && !blockPoints_) passes = Passes::Whole;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(emptyVao);
  if (passes == Passes::Whole) {
    // Every pixel through the smoothing, which keeps those off an edge as they are.
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glViewport(0, 0, width_, height_);
    Use(whole_, vignette);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  if (passes == Passes::Both || passes == Passes::Copy) {
    // The blocks with an edge in them, first: the copy and the smoothing
    // then go to `out` together.
    glBindFramebuffer(GL_FRAMEBUFFER, marksFbo_);
    glViewport(0, 0, Blocks(width_), Blocks(height_));
    Use(marks_, vignette);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Every pixel copied as it is: a copy a software rasterizer makes
    // without shading a pixel...
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glViewport(0, 0, width_, height_);
    // ...then the ring the vignette darkens, darkened; inside it the
    // vignette changes nothing.
    const float visible = VisibleFade(vignette);
    if (visible < 1.05f) {
      const float w = static_cast<float>(width_), h = static_cast<float>(height_);
      const float inner = visible > 0 ? visible * h / 1.2f * 0.995f : 0.0f;
      const float outer =
          std::sqrt(w * w + h * h) * 0.5f / std::cos(3.14159265f / kRingSides) + 2.0f;
      Use(ring_, vignette);
      glUniform4f(ring_.Uniform("uRing"), w * 0.5f, h * 0.5f, inner, outer);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
      glDrawArrays(GL_TRIANGLES, 0, kRingSides * 6);
      glDisable(GL_BLEND);
    }
  }
  if (passes == Passes::Both || passes == Passes::Smooth) {
    // Smoothed where marked: a point over each such block.
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glViewport(0, 0, width_, height_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, marksTexture_);
    Use(blocks_, vignette);
    glUniform1i(blocks_.Uniform("uMarks"), 1);
    // GLSL ES always takes the point's size from the shader (and knows no
    // switch for it); the core profile only when asked.
    constexpr GLenum kProgramPointSize = 0x8642;
    if (dialect_ == GlslDialect::Core330) glEnable(kProgramPointSize);
    glDrawArrays(GL_POINTS, 0, Blocks(width_) * Blocks(height_));
    if (dialect_ == GlslDialect::Core330) glDisable(kProgramPointSize);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, out);
  glViewport(0, 0, width_, height_);
  glBindTexture(GL_TEXTURE_2D, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
}

}  // namespace engine
