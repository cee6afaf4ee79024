// GlRenderer: the renderer of the desktop and the web page, OpenGL 3.3 core
// through libepoxy (WebGL2 on the web, GlslDialect::Es300). Per
// frame it draws the first active screen camera: every active mesh renderer
// (instanced, one draw per mesh), lit by a warm directional light with ambient
// fill and a rim light, soft blob shadows on the floor under shadow casters,
// see-through materials back to front, the depth of field and the vignette of
// the camera's post-process volume, world-space UI, then the screen canvas on top; 4x MSAA where
// the driver offers it, except on software rasterizers, which shade every sample: there the
// single-sampled scene is smoothed by one pass over its edges (GlEdgeSmoothing).
// A frame asks GL nothing (no query, no read-back): what it needs of the context it learns once,
// and again after a resize. Works on any current GL 3.3 core context: create, use and destroy it
// with that context current.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gl/GlDepthOfField.h"
#include "platform/gl/GlEdgeSmoothing.h"
#include "platform/gl/GlMeshCache.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/GlUiPainter.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/render/RenderBackend.h"

namespace engine {

class Camera;
class Node;
class Light;
class Vignette;

class GlRenderer : public RenderBackend {
 public:
  // The depth and stencil buffers of the window it draws into (colour: 8
  // bits a channel).
  static constexpr int kDepthBits = 24;
  static constexpr int kStencilBits = 8;

  struct Stats {
    int drawCalls = 0;
    int instances = 0;
    int shadows = 0;
    int triangles = 0;  // of the meshes
    int uiQuads = 0;
    int placed = 0;  // instances drawn as copies placed on the CPU
  };

  // The dialect the shaders are built in; ES 3.00 checks the phone/WebGL build on a desktop driver.
  // What it sets up at once: all it needs to draw frames; or, for one that
  // only warms up (see WarmUp), what each part draws when it is drawn, and
  // no font (see GlUiPainter).
  enum class Setup { Frames, WarmUp };
  explicit GlRenderer(GlslDialect dialect = GlslDialect::Core330, Setup setup = Setup::Frames);
  ~GlRenderer() override;

  // What the drawing is fitted to, known from the rasterizer's name.
  struct Rasterizer {
    // On the CPU: it shades every sample, so the edge pass stands in for multisampling.
    bool software = false;
    // It bins a whole submission before its threads draw (llvmpipe): the
    // opaque pass goes in chunks.
    bool binsWholeSubmissions = false;
    // It shades a pixel before its depth test (SwiftShader under WebGL2, whose
    // shaders cannot ask for the early test): a depth-tested pass spares it
    // nothing, so the edge pass is drawn as one pass.
    bool shadesBeforeDepthTest = false;
  };
  // `rendererName` is GL_RENDERER, or on the web the unmasked renderer.
  static Rasterizer Recognise(const std::string& rendererName);
  // The current context's renderer as the driver names it ("" when it does
  // not say); on the web the unmasked one where the page lets it be known.
  static std::string RendererName();
  // Whether the window needs a depth buffer for frames drawn as for
  // `rasterizer`: not where the edge pass writes it in one pass (the screen UI
  // on top passes everywhere), which spares clearing one every frame.
  static bool WindowNeedsDepth(const Rasterizer& rasterizer) {
    return !rasterizer.shadesBeforeDepthTest;
  }
  // The window has no depth buffer (it has one unless told): frames that
  // would need one there are drawn off screen and copied in.
  void SetWindowDepth(bool has) { windowDepth_ = has; }
  // Draws as for `rasterizer` instead of the context's own (for tests and
  // benchmarks); the edge pass then follows its `software`.
  void SetRasterizer(const Rasterizer& rasterizer);
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // The main camera into the window of the current context.
  void Render(World& world) override;
  // `camera` into `target`, read back into its image (screen canvas included).
  bool RenderCamera(World& world, Camera& camera, RenderTexture& target) override;
  // The window's drawable size in pixels; when never set it is asked of the
  // drawable-size source.
  void SetScreenSize(int width, int height);
  // Gives the drawable size of the window whose context is current; false when
  // there is none. The desktop's windows install it as they make their
  // contexts (GL cannot tell the window's size); the web app sets the size.
  using DrawableSizeSource = bool (*)(int* width, int* height);
  static void SetDrawableSizeSource(DrawableSizeSource source);
  // Draws `camera` (or just the clear colour and UI when null) into `target`,
  // bound here, at its size.
  void DrawFrame(World& world, Camera* camera, const OffscreenTarget& target);

  // Multisampling a `width` x `height` target of DrawFrame should have: none
  // where the frame's edges are smoothed by a pass of their own (software
  // rasterizers, at every size).
  int TargetSamples(int width, int height) const;
  // The edge pass instead of multisampling (on by default on software rasterizers).
  void SetEdgeSmoothing(bool on) { smoothEdges_ = on; }

  // The parts of a frame that a software rasterizer compiles code of its own
  // for, at the first draw of each program in each state.
  enum class WarmPart { Opaque, SeeThrough, Ui, Window, WindowSmoothing, WindowUi };
  // Draws a few pixels of `part` the way a `width` x `height` frame does (the
  // same programs, states and kinds of target), so that the rasterizer
  // compiles that code now and keeps it in its shader cache on disk, where
  // another context finds it at its first frame. `mesh` is any mesh; the
  // Window parts draw into the current default framebuffer.
  void WarmUp(WarmPart part, int width, int height, const Mesh& mesh);

  const Stats& LastStats() const { return stats_; }
  GlUiPainter& Ui() { return *ui_; }

 private:
  struct Bucket {
    const GlMeshCache::Entry* entry = nullptr;
    std::vector<GlMeshCache::Instance> instances;
    float farEdge = 0;  // nearest of its instances' far edges: big floors and walls go last
  };
  struct Sorted {
    const GlMeshCache::Entry* entry;
    float depth;
    GlMeshCache::Instance data;
  };
  // DrawFrame into the bound `framebuffer` of `samples`: what is bound is
  // known by whoever bound it, never asked of GL in a frame.
  void DrawInto(World& world, Camera* camera, int width, int height, GLuint framebuffer,
                int samples);
  void Collect(Node& node, const Mat4& parent, const Vec3& eye);
  void DrawMeshes(const Mat4& viewProj, const Vec3& eye);
  GlEdgeSmoothing* Edges();  // built on first use; null when it cannot be
  void DrawShadows(const Mat4& viewProj);
  void LiftShadows();
  void DrawVignette(Camera* camera, int width, int height);
  static const Vignette* ActiveVignette(Camera* camera);  // null when it darkens nothing
  void ResolveToWindow(int width, int height);
  void DrawDepthOfField(Camera* camera, int width, int height, GLuint drawn);
  void BuildMeshShader();
  // Draws every instance of the opaque buckets placed on the CPU, as one
  // mesh (two draws: its flat triangles and the rest), switching programs as
  // DrawMeshPart does.
  void PlaceOpaqueCopies(const GlShader** current);
  // Draws the part of each instance of `entry` that `shader` is for (its flat
  // triangles or the rest), switching to it if `*current` is another.
  void DrawMeshPart(const GlMeshCache::Entry& entry, bool flat, GLsizei instances,
                    const GlShader** current);
  void BuildResolveShader();
  void BuildUi(bool fonts);

  std::string error_;
  GlslDialect dialect_;
  GlShader meshShader_;
  GlShader flatShader_;     // flat triangles: lit at the corners, only the rim a pixel
  GlShader resolveShader_;  // the window's picture from the multisampled one
  GlMeshCache meshes_;
  GlMeshCache::Entry warmEntry_;                  // WarmUp's mesh, split between both programs
  std::unique_ptr<GlDepthOfField> depthOfField_;  // built when first switched on
  std::unique_ptr<GlEdgeSmoothing> edges_;        // built when first used
  OffscreenTarget screenTarget_, imageTarget_;
  GLuint instanceBuffer_ = 0;
  GLuint emptyVao_ = 0;
  // llvmpipe bins a whole submission before its threads start drawing, so the
  // opaque pass is handed over in chunks (rasterizer_.binsWholeSubmissions):
  // they raster one while we bin the next.
  Rasterizer rasterizer_;
  bool smoothEdges_ = false;
  // SwiftShader draws every instance of an instanced draw as a draw of its
  // own, each paying a draw's setting up: there all opaque instances are
  // placed on the CPU and drawn as one mesh (rasterizer_.shadesBeforeDepthTest;
  // it shades before the depth test, so the order of the copies costs nothing).
  struct PlacedVertex {
    float position[3], normal[3], color[4], emission[4];
  };
  bool placeCopies_ = false;
  GLuint placedVao_ = 0, placedVertices_ = 0, placedIndexBuffer_ = 0;
  std::vector<PlacedVertex> placed_;
  std::vector<uint32_t> placedIndices_, placedRest_;

  std::unique_ptr<GlUiPainter> ui_;
  int screenW_ = 0, screenH_ = 0;
  // The window's multisampling, asked once: it lasts as long as the context
  // (a new context gets a new renderer).
  int windowSamples_ = -1;
  bool windowDepth_ = true;

  // Per-frame scratch, kept to avoid reallocating.
  std::unordered_map<uint64_t, Bucket> opaque_;
  std::vector<Bucket*> opaqueOrder_;  // the non-empty buckets, drawn in this order
  std::vector<Sorted> transparent_;
  std::vector<GlMeshCache::Instance> upload_;
  std::vector<GlUiPainter::Blob> shadows_;
  struct Ground {
    float minX, maxX, minZ, maxZ, top;
  };
  std::vector<Ground> grounds_;  // thin things on the floor the shadows lie on

  Light* light_ = nullptr;
  Vec4 frustum_[6];  // planes of the camera being drawn, inside positive
  float pixelsPerUnit_ =
      1;  // screen pixels of one unit at distance 1, for picking a level of detail
  Stats stats_;
};

}  // namespace engine
