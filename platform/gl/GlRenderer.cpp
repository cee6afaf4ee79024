#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/ComponentCast.h"
#include "platform/core/DebugLog.h"
#include "platform/core/World.h"
#include "platform/gl/GlUiPainter.h"
#include "platform/render/Camera.h"
#include "platform/render/DepthOfField.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Vignette.h"

namespace engine {

namespace {

// What both mesh programs take from a mesh and its instances.
const char* kInstanceVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
// The model matrix's top three rows: its bottom row is always 0 0 0 1.
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aEmission;
uniform mat4 uViewProj;
vec3 WorldPosition() {
  vec4 p = vec4(aPos, 1.0);
  return vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
}
// Not of unit length.
vec3 WorldNormal() {
  // Rotation times inverse scale: right for any scale without shear. The
  // columns' squared lengths are the scales squared.
  vec3 s2 = aRow0.xyz * aRow0.xyz + aRow1.xyz * aRow1.xyz + aRow2.xyz * aRow2.xyz;
  vec3 n = aNormal / max(s2, vec3(1e-8));
  return vec3(dot(aRow0.xyz, n), dot(aRow1.xyz, n), dot(aRow2.xyz, n));
}
)";

const char* kMeshVs = R"(
out vec3 vNormal;
out vec3 vWorld;
// The same at every corner: nothing to interpolate.
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
  vec3 w = WorldPosition();
  vNormal = WorldNormal();
  vWorld = w;
  vColor = aColor;
  vEmission = aEmission.rgb;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kMeshFs = R"(
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uEye - vWorld);
  float nv = dot(n, v);
  if (nv < 0.0) {  // quads are seen from both sides
    n = -n;
    nv = -nv;
  }
  // Wrapped diffuse keeps the shaded side soft and toy-like.
  float diff = clamp(dot(n, -uLightDir) * 0.8 + 0.2, 0.0, 1.0);
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  // Cubed by hand: a software rasterizer's pow() costs more than the rest of the shader.
  float r = 1.0 - min(nv, 1.0);
  float rim = r * r * r;
  vec3 c = vColor.rgb * (ambient + uLightColor * diff * 0.6);
  c += (vColor.rgb * 0.3 + vec3(0.12)) * rim + vEmission;
  fragColor = vec4(c, vColor.a);  // 8-bit colour: clamped as written
}
)";

// Flat triangles (one normal at every corner: floors, tiles, walls, the flat
// faces of boxes) most of the picture: the same light as above, all of it
// but the rim the same over the triangle, so worked out at the corners. A
// flat triangle faces the eye or away from it all over, so the side seen is
// known there too. A software rasterizer pays for every interpolated value and
// every square root a pixel; here three values and one.
const char* kFlatVs = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
out vec3 vToEye;
flat out vec3 vNormal;  // the side seen
flat out vec3 vLit;     // all but the rim
flat out vec4 vRim;     // the rim's colour, and the alpha
void main() {
  vec3 w = WorldPosition();
  vec3 n = normalize(WorldNormal());
  vToEye = uEye - w;
  if (dot(n, vToEye) < 0.0) n = -n;
  float diff = clamp(dot(n, -uLightDir) * 0.8 + 0.2, 0.0, 1.0);
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vLit = aColor.rgb * (ambient + uLightColor * diff * 0.6) + aEmission.rgb;
  vRim = vec4(aColor.rgb * 0.3 + vec3(0.12), aColor.a);
  vNormal = n;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kFlatFs = R"(
in vec3 vToEye;
flat in vec3 vNormal;
flat in vec3 vLit;
flat in vec4 vRim;
layout(location = 0) out vec4 fragColor;
void main() {
  // The side seen faces the eye at every corner, so all over: no abs(). Nor
  // a clamp to 1: rounding can only carry nv a hair over, and the picture's
  // 8-bit colour clamps what is written.
  float r = 1.0 - dot(vNormal, vToEye) * inversesqrt(dot(vToEye, vToEye));
  fragColor = vec4(vLit + vRim.rgb * (r * r * r), vRim.a);
}
)";

// Averages the samples of a multisampled picture into the window. Ours
// rather than a framebuffer blit: a software rasterizer compiles its own blit
// shader anew on every start, while this one comes from the shader cache.
const char* kResolveVs = R"(
void main() {
  // One triangle over the whole viewport.
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1));
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kResolveFs = R"(
uniform sampler2DMS uColor;
uniform int uSamples;
layout(location = 0) out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 c = vec4(0.0);
  for (int i = 0; i < uSamples; ++i) c += texelFetch(uColor, p, i);
  fragColor = c / float(uSamples);
}
)";

// A ring of quads around the centre: inside its inner edge the vignette adds
// nothing, so those pixels (most of the screen) are never shaded.
constexpr int kVignetteSides = 32;
// How far a coarser level's outline may stray from the true shape, in pixels.
constexpr float kSilhouettePixels = 1.0f;
// Nearer than this (the eye inside a mesh's box) counts as this near.
constexpr float kNearestForDetail = 0.1f;
// Pieces the opaque pass is handed to a software rasterizer in: each is a
// pass of every thread over the picture, and with fewer triangles to bin
// three keep the threads as busy as six did, for less CPU.
constexpr int kSubmitChunks = 3;
// Fewest triangles in a piece. Each piece loads and stores every tile's colour
// and depth once more: the busy hall (some 20,000 triangles) costs a tenth
// less CPU, and no more time, handed over whole.
constexpr int kMinChunkTriangles = 32768;
// Flat things whose top is lower than this (tiles, rugs, pads, banknotes) are
// what blob shadows lie on.
constexpr float kGroundTop = 0.1f;
// Height of a shadow over its ground: enough for the depth test to keep it in
// front at the far end of the hall, too little to see it float.
constexpr float kShadowLift = 0.004f;
}  // namespace

GlRenderer::Rasterizer GlRenderer::Recognise(const std::string& rendererName) {
  auto has = [&](const char* part) { return rendererName.find(part) != std::string::npos; };
  Rasterizer r;
  r.binsWholeSubmissions = has("llvmpipe") || has("softpipe");
  // Chromium's WebGL falls back to SwiftShader where it has no GPU to use.
  r.shadesBeforeDepthTest = has("SwiftShader");
  r.software = r.binsWholeSubmissions || r.shadesBeforeDepthTest;
  return r;
}

std::string GlRenderer::RendererName() {
#ifdef __EMSCRIPTEN__
  // WebGL's own GL_RENDERER names no driver; the unmasked one does, where the
  // page has WEBGL_debug_renderer_info switched on.
  constexpr GLenum kUnmaskedRenderer = 0x9246;
  if (const GLubyte* unmasked = glGetString(kUnmaskedRenderer))
    return reinterpret_cast<const char*>(unmasked);
#endif
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "";
}

GlRenderer::GlRenderer(GlslDialect dialect, Setup setup) : dialect_(dialect) {
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &placedVao_);
  glGenBuffers(1, &placedVertices_);
  glGenBuffers(1, &placedIndexBuffer_);
  // Placed copies carry the instance's colour and emission at every corner;
  // their model rows are the identity (constant attributes, set at the draw).
  glBindVertexArray(placedVao_);
  glBindBuffer(GL_ARRAY_BUFFER, placedVertices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, placedIndexBuffer_);
  const struct {
    GLuint location;
    GLint size;
    size_t offset;
  } placedAttribs[] = {{0, 3, offsetof(PlacedVertex, position)},
                       {1, 3, offsetof(PlacedVertex, normal)},
                       {5, 4, offsetof(PlacedVertex, color)},
                       {6, 4, offsetof(PlacedVertex, emission)}};
  for (const auto& a : placedAttribs) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(PlacedVertex),
                          reinterpret_cast<const void*>(a.offset));
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  SetRasterizer(Recognise(RendererName()));
  glGenVertexArrays(1, &emptyVao_);
  if (setup == Setup::WarmUp) return;
  // Only what every frame draws is built here; the edge pass and the depth
  // of field when first used.
  BuildMeshShader();
  BuildResolveShader();
  BuildUi(true);
}

void GlRenderer::SetRasterizer(const Rasterizer& rasterizer) {
  rasterizer_ = rasterizer;
  smoothEdges_ = rasterizer.software;
  placeCopies_ = rasterizer.shadesBeforeDepthTest;
}

void GlRenderer::BuildMeshShader() {
  const std::string meshVs = std::string(kInstanceVs) + kMeshVs;
  const std::string flatVs = std::string(kInstanceVs) + kFlatVs;
  if (!meshShader_.Build(meshVs.c_str(), kMeshFs, dialect_)) error_ += meshShader_.Log();
  if (!flatShader_.Build(flatVs.c_str(), kFlatFs, dialect_)) error_ += flatShader_.Log();
}

void GlRenderer::BuildResolveShader() {
  // GLSL ES 3.00 reads no multisampled texture: the blit resolves there.
  if (dialect_ == GlslDialect::Core330 && !resolveShader_.Build(kResolveVs, kResolveFs, dialect_))
    error_ += resolveShader_.Log();
}

void GlRenderer::BuildUi(bool fonts) {
  ui_ = std::make_unique<GlUiPainter>(dialect_, fonts);
  if (!ui_->Ok()) error_ += ui_->Error();
}

GlRenderer::~GlRenderer() {
  ui_.reset();
  depthOfField_.reset();
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &placedVao_);
  glDeleteBuffers(1, &placedVertices_);
  glDeleteBuffers(1, &placedIndexBuffer_);
}

int GlRenderer::TargetSamples(int /*width*/, int /*height*/) const {
  // At phone size too: the machines' finest details are a pixel wide or more.
  return smoothEdges_ ? 0 : 4;
}

namespace {
// Atomic: warm-up threads build renderers while the window is being made.
std::atomic<GlRenderer::DrawableSizeSource> drawableSizeSource{nullptr};
}  // namespace

void GlRenderer::SetDrawableSizeSource(DrawableSizeSource source) {
  drawableSizeSource.store(source);
}

void GlRenderer::SetScreenSize(int width, int height) {
  screenW_ = width;
  screenH_ = height;
}

void GlRenderer::Render(World& world) {
  int w = screenW_, h = screenH_;
  if (w <= 0 || h <= 0) {
    const DrawableSizeSource source = drawableSizeSource.load();
    if (!source || !source(&w, &h)) return;
  }
  if (w <= 0 || h <= 0) return;
  Camera* cam = Camera::Main(world);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (windowSamples_ < 0) {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    windowSamples_ = samples;
  }
  // Without a depth buffer only the one-pass edge pass (and a frame with no
  // camera) can draw into the window.
  const bool depthless = !cam || (smoothEdges_ && rasterizer_.shadesBeforeDepthTest && Edges());
  if ((windowSamples_ > 0 || TargetSamples(w, h) == 0) && (windowDepth_ || depthless)) {
    // The window multisamples by itself, or the edge pass writes the finished
    // picture: either way straight into it, with no copy.
    glViewport(0, 0, w, h);
    DrawInto(world, cam, w, h, 0, windowSamples_);
    return;
  }
  screenTarget_.Ensure(w, h, TargetSamples(w, h));
  screenTarget_.Bind();
  DrawInto(world, cam, w, h, screenTarget_.Framebuffer(), screenTarget_.Samples());
  if (screenTarget_.ColorTexture() && resolveShader_.Program())
    ResolveToWindow(w, h);
  else
    screenTarget_.BlitTo(0, w, h);
}

void GlRenderer::ResolveToWindow(int width, int height) {
#ifndef __EMSCRIPTEN__
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  resolveShader_.Use();
  glUniform1i(resolveShader_.Uniform("uColor"), 0);
  glUniform1i(resolveShader_.Uniform("uSamples"), screenTarget_.Samples());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, screenTarget_.ColorTexture());
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
#else
  screenTarget_.BlitTo(0, width, height);
#endif
}

bool GlRenderer::RenderCamera(World& world, Camera& camera, RenderTexture& target) {
  if (!Ok() || target.Width() <= 0 || target.Height() <= 0) return false;
  if (!imageTarget_.Ensure(target.Width(), target.Height(),
                           TargetSamples(target.Width(), target.Height())))
    return false;
  DrawFrame(world, &camera, imageTarget_);
  imageTarget_.Read(target.GetBitmap());
  target.MarkRendered();
  return true;
}

void GlRenderer::Collect(Node& node, const Mat4& parent, const Vec3& eye) {
  if (node.IsDestroyed() || !node.ActiveSelf()) return;
  const Mat4 world = parent * node.LocalMatrix();
  for (const auto& c : node.Components()) {
    if (c->IsDestroyed() || !c->Enabled()) continue;
    if (auto* r = ComponentCast<MeshRenderer>(c.get())) {
      const Mesh* mesh = r->GetMesh().get();
      if (!mesh) continue;
      GlMeshCache::Instance inst;
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) inst.rows[row * 4 + col] = world[col][row];
      const Vec4 color = r->EffectiveColor();
      const Vec4 emission = r->EffectiveEmission();
      std::copy_n(glm::value_ptr(color), 4, inst.color);
      std::copy_n(glm::value_ptr(emission), 4, inst.emission);
      if (color.w <= 0.0f) continue;
      const Vec3 centreLocal = (mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f;
      const Vec3 centre = Vec3(world * Vec4(centreLocal, 1));
      // World-space box of the mesh: |M| times the half extents.
      const Vec3 half = (mesh->BoundsMax() - mesh->BoundsMin()) * 0.5f;
      const glm::mat3 m(world);
      Vec3 ext(0);
      for (int i = 0; i < 3; ++i) ext += glm::abs(m[i]) * half[i];
      const float radius = glm::length(ext);
      bool visible = true;
      for (const Vec4& p : frustum_)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) visible = false;
      if (visible) {
        const float top = centre.y + ext.y;
        if (top > 0 && top < kGroundTop && ext.y < kGroundTop && !r->CastsShadow())
          grounds_.push_back(
              {centre.x - ext.x, centre.x + ext.x, centre.z - ext.z, centre.z + ext.z, top});
        const float dist = std::max(glm::distance(centre, eye), 1e-3f);
        // Few pixels need few triangles (llvmpipe and phones are vertex-bound):
        // the coarsest level whose silhouette strays under a pixel at the
        // mesh's nearest point.
        const float nearest =
            std::max(glm::length(glm::max(glm::abs(eye - centre) - ext, 0.0f)), kNearestForDetail);
        const float scale =
            std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2]), 1e-6f});
        const Mesh& lod = mesh->LodWithin(kSilhouettePixels * nearest / (pixelsPerUnit_ * scale));
        if (color.w < 0.999f) {
          transparent_.push_back({&meshes_.Get(lod), dist, inst});
        } else {
          Bucket& b = opaque_[lod.Id()];
          if (!b.entry || b.entry == &warmEntry_) b.entry = &meshes_.Get(lod);
          if (b.instances.empty() || dist + radius < b.farEdge) b.farEdge = dist + radius;
          b.instances.push_back(inst);
        }
      }
      if (r->CastsShadow()) {
        const float bottom = centre.y - ext.y;
        const float fade = std::clamp(1.0f - bottom / 4.0f, 0.0f, 1.0f);
        if (fade > 0)
          shadows_.push_back({centre.x, centre.z, std::max(ext.x, ext.z) * 1.5f + 0.05f,
                              0.55f * fade * std::min(color.w * 2, 1.0f)});
      }
    } else if (!light_) {
      if (auto* l = ComponentCast<Light>(c.get())) light_ = l;
    }
  }
  for (Node* ch : node.Children()) Collect(*ch, world, eye);
}

void GlRenderer::DrawFrame(World& world, Camera* camera, const OffscreenTarget& target) {
  target.Bind();
  DrawInto(world, camera, target.Width(), target.Height(), target.Framebuffer(), target.Samples());
}

void GlRenderer::DrawInto(World& world, Camera* camera, int width, int height, GLuint out,
                          int samples) {
  stats_ = {};
  const Vec4 clear = camera ? camera->ClearColor() : Vec4(0, 0, 0, 1);
  // A multisampled target smooths its own edges.
  const bool smooth =
      camera && smoothEdges_ && samples == 0 && Edges() && edges_->Begin(width, height);
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Mat4 viewProj(1);
  if (camera) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    viewProj = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    const Vec3 eye = camera->GetNode().Position();
    // Gribb-Hartmann: the clip planes straight from the matrix rows.
    const Mat4 t = glm::transpose(viewProj);
    for (int i = 0; i < 3; ++i) {
      frustum_[i * 2] = t[3] + t[i];
      frustum_[i * 2 + 1] = t[3] - t[i];
    }
    for (Vec4& p : frustum_) p /= glm::length(Vec3(p));
    pixelsPerUnit_ = height * 0.5f / std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
    for (auto& [id, b] : opaque_) b.instances.clear();
    transparent_.clear();
    shadows_.clear();
    grounds_.clear();
    light_ = nullptr;
    for (Node* r : world.Roots()) Collect(*r, Mat4(1), eye);
    LiftShadows();
    DrawMeshes(viewProj, eye);
    // Before the world-space labels, which stay sharp to be read.
    DrawDepthOfField(camera, width, height, smooth ? edges_->Framebuffer() : out);
    ui_->DrawWorld(world, *camera, viewProj, width, height);
    // Like a resolve, not counted among the draws.
    if (smooth) {
      // The edge pass touches every pixel: it vignettes them on the way.
      GlEdgeSmoothing::Vignette vignette;
      if (const Vignette* v = ActiveVignette(camera)) vignette = {v->Intensity(), v->Smoothness()};
      edges_->Finish(out, emptyVao_, vignette,
                     rasterizer_.shadesBeforeDepthTest ? GlEdgeSmoothing::Passes::Whole
                                                       : GlEdgeSmoothing::Passes::Both);
    } else {
      DrawVignette(camera, width, height);
    }
  }
  ui_->DrawScreen(world, width, height);
  stats_.uiQuads = ui_->LastQuadCount();
  stats_.drawCalls += ui_->LastDrawCalls();
  glBindVertexArray(0);
}

void GlRenderer::WarmUp(WarmPart part, int width, int height, const Mesh& mesh) {
  // The code compiled depends on the targets' formats and sample counts, and
  // on whether their sides are powers of two, not on their sizes.
  auto few = [](int n) { return n > 0 && (n & (n - 1)) == 0 ? 8 : 6; };
  const int w = few(width), h = few(height);
  const int samples = TargetSamples(width, height);
  for (auto& [id, b] : opaque_) b.instances.clear();
  transparent_.clear();
  shadows_.clear();
  grounds_.clear();
  light_ = nullptr;
  GlMeshCache::Instance inst{};
  inst.rows[0] = inst.rows[5] = inst.rows[10] = 0.5f;
  std::fill_n(inst.color, 4, 1.0f);
  // Looking down at the floor, where the blob shadows lie.
  const Mat4 viewProj = glm::rotate(Mat4(1), glm::radians(-90.0f), Vec3(1, 0, 0));
  const Vec3 eye(0, 2, 0);
  // What the part draws with; a blob shadow goes with the meshes.
  const bool window = part == WarmPart::Window || part == WarmPart::WindowSmoothing;
  const bool meshes = !window && part != WarmPart::WindowUi;
  if (meshes && !meshShader_.Program()) BuildMeshShader();
  if ((meshes || part == WarmPart::WindowUi) && !ui_) BuildUi(false);
  if (part == WarmPart::Window && samples > 0 && !resolveShader_.Program()) BuildResolveShader();
  if (!Ok()) return;
  switch (part) {
    case WarmPart::Opaque: {
      // Half its triangles through each of the two programs, whatever the mesh.
      warmEntry_ = meshes_.Get(mesh);
      warmEntry_.flatIndexCount = warmEntry_.indexCount / 6 * 3;
      Bucket& b = opaque_[mesh.Id()];
      b.entry = &warmEntry_;
      b.instances.push_back(inst);
      break;
    }
    case WarmPart::SeeThrough:
      inst.color[3] = 0.5f;
      transparent_.push_back({&meshes_.Get(mesh), 1, inst});
      break;
    case WarmPart::Ui:
      shadows_.push_back({0, 0, 0.5f, 0.5f});
      break;
    case WarmPart::Window:
    case WarmPart::WindowSmoothing:
    case WarmPart::WindowUi:
      break;
  }
  if (samples > 0) {
    if (!screenTarget_.Ensure(w, h, samples)) return;
  } else if (!Edges()) {
    return;
  }
  if (meshes) {
    // Where Render draws the scene.
    if (samples > 0)
      screenTarget_.Bind();
    else if (!edges_->Begin(w, h))
      return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawMeshes(viewProj, eye);
  } else if (samples > 0) {
    // The screen UI is drawn before the resolve, like the scene.
    if (part == WarmPart::Window) {
      if (screenTarget_.ColorTexture() && resolveShader_.Program())
        ResolveToWindow(w, h);
      else
        screenTarget_.BlitTo(0, w, h);
    }
  } else if (window) {
    // The edge pass writes the window, vignetted: its two passes on two threads.
    if (edges_->Begin(w, h))
      edges_->Finish(0, emptyVao_, {0.5f, 0.5f},
                     part == WarmPart::Window ? GlEdgeSmoothing::Passes::Copy
                                              : GlEdgeSmoothing::Passes::Smooth);
  } else {
    // And the screen UI goes on top there (drawn as the vignette is: the
    // same program and state).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    ui_->DrawVignette(w, h, 0.5f, 0.5f, 0, static_cast<float>(w + h), kVignetteSides);
  }
  glBindVertexArray(0);
  glFinish();
}

GlEdgeSmoothing* GlRenderer::Edges() {
  if (!edges_) {
    edges_ = std::make_unique<GlEdgeSmoothing>(dialect_);
    if (!edges_->Ok()) DebugLog::Write("edge smoothing: " + edges_->Log());
  }
  return edges_->Ok() ? edges_.get() : nullptr;
}

void GlRenderer::DrawMeshes(const Mat4& viewProj, const Vec3& eye) {
  // One upload for the frame: the opaque buckets, then the see-through ones far to near.
  upload_.clear();
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
  // Near to far, so hidden fragments fail the depth test before they are shaded;
  // a floor under everything has the farthest edge and goes last.
  opaqueOrder_.clear();
  for (auto& [id, b] : opaque_)
    if (!b.instances.empty()) opaqueOrder_.push_back(&b);
  std::sort(opaqueOrder_.begin(), opaqueOrder_.end(),
            [](const Bucket* a, const Bucket* b) { return a->farEdge < b->farEdge; });
  int opaqueTriangles = 0;
  for (const Bucket* b : opaqueOrder_) {
    upload_.insert(upload_.end(), b->instances.begin(), b->instances.end());
    opaqueTriangles += b->entry->indexCount / 3 * static_cast<int>(b->instances.size());
  }
  const size_t firstTransparent = upload_.size();
  for (const Sorted& s : transparent_) upload_.push_back(s.data);
  stats_.instances = static_cast<int>(upload_.size());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, upload_.size() * sizeof(GlMeshCache::Instance), upload_.data(),
               GL_STREAM_DRAW);

  Vec3 lightDir = glm::normalize(Vec3(0.35f, -0.8f, 0.45f));
  Vec3 lightColor = Vec3(Light::kWarmColor);
  Vec3 ambient = Vec3(Light::kAmbientFill);
  if (light_) {
    lightDir = glm::normalize(light_->Direction());
    lightColor = Vec3(light_->Color()) * light_->Intensity();
    ambient = Vec3(light_->AmbientColor());
  }
  for (const GlShader* shader : {&flatShader_, &meshShader_}) {
    shader->Use();
    glUniformMatrix4fv(shader->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(shader->Uniform("uLightDir"), 1, glm::value_ptr(lightDir));
    glUniform3fv(shader->Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(shader->Uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(shader->Uniform("uEye"), 1, glm::value_ptr(eye));
  }
  const GlShader* current = &meshShader_;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // The view flips Z (left-handed world, GL eye space), so outward faces wind clockwise.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  const int chunk = rasterizer_.binsWholeSubmissions
                        ? std::max(opaqueTriangles / kSubmitChunks, kMinChunkTriangles)
                        : 0;
  if (placeCopies_) PlaceOpaqueCopies(&current);
  int sinceFlush = 0;
  size_t first = 0;
  for (size_t k = 0; k < opaqueOrder_.size(); ++k) {
    const Bucket* b = opaqueOrder_[k];
    const int perInstance = std::max(b->entry->indexCount / 3, 1);
    // Placed ones are drawn.
    size_t done = placeCopies_ && !b->entry->vertices.empty() ? b->instances.size() : 0;
    while (done < b->instances.size()) {
      size_t count = b->instances.size() - done;
      if (chunk > 0)
        count =
            std::min(count, static_cast<size_t>(std::max((chunk - sinceFlush) / perInstance, 1)));
      GlMeshCache::BindInstances(*b->entry, instanceBuffer_, first + done);
      DrawMeshPart(*b->entry, true, static_cast<GLsizei>(count), &current);
      DrawMeshPart(*b->entry, false, static_cast<GLsizei>(count), &current);
      done += count;
      sinceFlush += perInstance * static_cast<int>(count);
      if (chunk > 0 && sinceFlush >= chunk) {
        glFlush();
        sinceFlush = 0;
      }
    }
    stats_.triangles += b->entry->indexCount / 3 * static_cast<int>(b->instances.size());
    first += b->instances.size();
  }

  DrawShadows(viewProj);

  if (!transparent_.empty()) {
    meshShader_.Use();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Runs of the same mesh stay one draw.
    for (size_t i = 0; i < transparent_.size();) {
      size_t j = i + 1;
      while (j < transparent_.size() && transparent_[j].entry == transparent_[i].entry) ++j;
      GlMeshCache::BindInstances(*transparent_[i].entry, instanceBuffer_, firstTransparent + i);
      const GlMeshCache::Entry& e = *transparent_[i].entry;
      glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(e.wholeFirst * sizeof(uint32_t)),
                              static_cast<GLsizei>(j - i));
      ++stats_.drawCalls;
      i = j;
    }
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void GlRenderer::PlaceOpaqueCopies(const GlShader** current) {
  // Every copy of every mesh, its flat triangles first and then the rest: two
  // draws for all. The order of the buckets (near to far) is kept in each.
  placed_.clear();
  placedIndices_.clear();
  placedRest_.clear();
  for (const Bucket* bucket : opaqueOrder_) {
    const Bucket& b = *bucket;
    const GlMeshCache::Entry& e = *b.entry;
    if (e.vertices.empty()) continue;
    const uint32_t count = static_cast<uint32_t>(e.vertices.size());
    const uint32_t base = static_cast<uint32_t>(placed_.size());
    stats_.placed += static_cast<int>(b.instances.size());
    for (const GlMeshCache::Instance& inst : b.instances) {
      const float* r = inst.rows;
      // As the instance programs place a vertex and turn its normal
      // (WorldPosition, WorldNormal).
      const Vec3 s2(r[0] * r[0] + r[4] * r[4] + r[8] * r[8],
                    r[1] * r[1] + r[5] * r[5] + r[9] * r[9],
                    r[2] * r[2] + r[6] * r[6] + r[10] * r[10]);
      const Vec3 inverse = 1.0f / glm::max(s2, Vec3(1e-8f));
      for (const MeshVertex& v : e.vertices) {
        PlacedVertex out;
        const Vec3 p = v.position, n = v.normal * inverse;
        for (int row = 0; row < 3; ++row) {
          const float* m = r + row * 4;
          out.position[row] = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
          out.normal[row] = m[0] * n.x + m[1] * n.y + m[2] * n.z;
        }
        std::copy_n(inst.color, 4, out.color);
        std::copy_n(inst.emission, 4, out.emission);
        placed_.push_back(out);
      }
    }
    for (uint32_t c = 0; c < static_cast<uint32_t>(b.instances.size()); ++c) {
      const uint32_t offset = base + c * count;
      for (GLsizei i = 0; i < e.flatIndexCount; ++i)
        placedIndices_.push_back(e.indices[i] + offset);
      for (GLsizei i = e.flatIndexCount; i < e.indexCount; ++i)
        placedRest_.push_back(e.indices[i] + offset);
    }
  }
  if (placed_.empty()) return;
  const GLsizei flat = static_cast<GLsizei>(placedIndices_.size());
  const GLsizei rest = static_cast<GLsizei>(placedRest_.size());
  placedIndices_.insert(placedIndices_.end(), placedRest_.begin(), placedRest_.end());
  glBindVertexArray(placedVao_);
  glBindBuffer(GL_ARRAY_BUFFER, placedVertices_);
  glBufferData(GL_ARRAY_BUFFER, placed_.size() * sizeof(PlacedVertex), placed_.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, placedIndices_.size() * sizeof(uint32_t),
               placedIndices_.data(), GL_STREAM_DRAW);
  // The identity for the model rows the programs read.
  for (GLuint row = 0; row < 3; ++row)
    glVertexAttrib4f(GlMeshCache::kInstanceAttrib + row, row == 0 ? 1.0f : 0.0f,
                     row == 1 ? 1.0f : 0.0f, row == 2 ? 1.0f : 0.0f, 0.0f);
  const struct {
    const GlShader* shader;
    GLsizei first, count;
  } parts[] = {{&flatShader_, 0, flat}, {&meshShader_, flat, rest}};
  for (const auto& part : parts) {
    if (part.count <= 0) continue;
    if (*current != part.shader) {
      part.shader->Use();
      *current = part.shader;
    }
    glDrawElements(GL_TRIANGLES, part.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(part.first * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
}

void GlRenderer::DrawMeshPart(const GlMeshCache::Entry& entry, bool flat, GLsizei instances,
                              const GlShader** current) {
  const GLsizei first = flat ? 0 : entry.flatIndexCount;
  const GLsizei count = flat ? entry.flatIndexCount : entry.indexCount - entry.flatIndexCount;
  if (count <= 0) return;
  const GlShader* shader = flat ? &flatShader_ : &meshShader_;
  if (*current != shader) {
    shader->Use();
    *current = shader;
  }
  glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(first * sizeof(uint32_t)), instances);
  ++stats_.drawCalls;
}

void GlRenderer::LiftShadows() {
  // On top of the highest ground the blob touches: under a tile or a pad it
  // would be hidden, and a blob a hair's breadth from a surface flickers.
  for (GlUiPainter::Blob& b : shadows_) {
    float top = 0;
    for (const Ground& g : grounds_)
      if (g.top > top && g.minX < b.x + b.radius && g.maxX > b.x - b.radius &&
          g.minZ < b.z + b.radius && g.maxZ > b.z - b.radius)
        top = g.top;
    b.y = top + kShadowLift;
  }
}

void GlRenderer::DrawShadows(const Mat4& viewProj) {
  stats_.shadows = static_cast<int>(shadows_.size());
  ui_->DrawBlobShadows(shadows_, viewProj);  // its draw is counted with the UI's
  glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawDepthOfField(Camera* camera, int width, int height, GLuint drawn) {
  PostProcessVolume* volume = camera ? PostProcessVolume::For(*camera) : nullptr;
  DepthOfField* d = volume && volume->Profile() ? volume->Profile()->Get<DepthOfField>() : nullptr;
  if (!d || !d->IsActive() || d->FocusDistance() <= 0) return;
  if (!depthOfField_) {
    depthOfField_ = std::make_unique<GlDepthOfField>(dialect_);
    if (!depthOfField_->Ok()) DebugLog::Write("depth of field: " + depthOfField_->Log());
  }
  if (depthOfField_->Ok() &&
      depthOfField_->Apply(width, height, d->FocusDistance(), camera->NearClip(), camera->FarClip(),
                           emptyVao_, drawn))
    ++stats_.drawCalls;
}

const Vignette* GlRenderer::ActiveVignette(Camera* camera) {
  PostProcessVolume* volume = camera ? PostProcessVolume::For(*camera) : nullptr;
  Vignette* v = volume && volume->Profile() ? volume->Profile()->Get<Vignette>() : nullptr;
  return v && v->IsActive() && v->Intensity() > 0 ? v : nullptr;
}

void GlRenderer::DrawVignette(Camera* camera, int width, int height) {
  const Vignette* v = ActiveVignette(camera);
  if (!v) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The shader's fade starts at distance `start` (in units of 1.2 / height from
  // the centre); nearer pixels keep their colour, so the ring leaves them out.
  const float start = 0.65f - v->Smoothness() * 0.5f;
  const float inner = start > 0 && start < 1.05f ? start * h / 1.2f * 0.995f : 0.0f;
  const float outer =
      std::sqrt(w * w + h * h) * 0.5f / std::cos(3.14159265f / kVignetteSides) + 2.0f;
  ui_->DrawVignette(width, height, v->Intensity(), v->Smoothness(), inner, outer, kVignetteSides);
}

}  // namespace engine
