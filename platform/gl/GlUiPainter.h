// GlUiPainter: draws 2D elements (rectangles, rounded shapes, circles,
// rings, arrows, emoji icons, text) as batched quads from the shared atlas:
// one texture, one draw per layer in the common case. Shapes are cut out in
// the fragment shader from a distance function, so corners stay smooth at any
// scale. Elements are queued on the world layer (corners in world space,
// depth-tested against the scene) or the screen layer (window pixels, on
// top), and drawn when the renderer reaches that layer.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/GlAtlasTexture.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/IconAtlas.h"
#include "platform/gl/TextAtlas.h"

namespace engine {

class World;
class Camera;
class Text3D;
struct UiDrawItem;

// How much of an element a filled image shows.
struct GlFill {
  enum Method { None, Horizontal, Vertical, Radial } method = None;
  // Horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left.
  int origin = 0;
  bool clockwise = true;  // radial only
  float amount = 1;
};

class GlUiPainter {
 public:
  // Bottom-left, top-left, top-right, bottom-right.
  using Corners = std::array<Vec3, 4>;
  enum class Layer { World, Screen };
  enum class Shape {
    Rect = 0,
    RoundedRect = 1,
    Circle = 2,
    Ring = 3,
    Blob = 4,
    Vignette = 5,
    Text = 6,  // a glyph's distance field, with an outline of its own
  };
  using Fill = GlFill;

  // Without `fonts` it draws no text nor icons (and opens no font, which
  // another thread may be doing meanwhile).
  explicit GlUiPainter(GlslDialect dialect = GlslDialect::Core330, bool fonts = true);
  ~GlUiPainter();
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // `radius` and `thickness` in the layer's units (pixels or world units).
  void DrawShape(Layer layer, const Corners& c, const Vec4& color, Shape shape, float radius = 0,
                 float thickness = 0, const Fill& fill = {});
  void DrawArrow(Layer layer, const Corners& c, const Vec4& color);  // pointing to the top edge
  // An emoji fitted into the rectangle (aspect kept); false when the font lacks it.
  bool DrawIcon(Layer layer, const Corners& c, const std::string& emoji, const Vec4& color,
                const Fill& fill = {});
  // `size` is the em size in the layer's units; halign / valign 0 start, 1 centre, 2 end
  // (valign 0 is the top).
  void DrawText(Layer layer, const Corners& c, const std::string& text, float size, int halign,
                int valign, const Vec4& color);

  // One element of the UI model (an image or a text of a canvas's draw list).
  void DrawItem(Layer layer, const UiDrawItem& item);
  // A 3D text at its node's pose; facing the camera turns it to `camera`.
  void DrawText3D(const Text3D& text, const Camera& camera);

  // Bakes the glyphs of every text the world's UI shows now, so that the
  // first frame to draw them need not (a glyph's field takes a while to
  // work out): for a program to call while it waits anyway.
  void BakeText(World& world);

  // Renderer hooks: queue what the world's UI shows (world canvases and 3D
  // texts far to near; screen canvases in their order, laid out for the
  // target's size), then draw and clear the layer.
  void DrawWorld(World& world, const Camera& camera, const Mat4& viewProj, int width, int height);
  void DrawScreen(World& world, int width, int height);

  // The renderer's soft blob shadows and vignette, drawn at once with the UI
  // program and state: on a software rasterizer each program and state costs
  // a shader compile at start-up, and these are small enough to share.
  struct Blob {
    float x, z, radius, alpha;  // on the floor, world units
    float y = 0;                // height of the surface it lies on
  };
  void DrawBlobShadows(const std::vector<Blob>& blobs, const Mat4& viewProj);
  // Darkens towards the corners of a `width` x `height` target as a ring of
  // `sides` quads from `inner` to `outer` pixels round the centre (nothing is
  // shaded inside `inner`, where the vignette adds nothing).
  void DrawVignette(int width, int height, float intensity, float smoothness, float inner,
                    float outer, int sides);

  int LastQuadCount() const { return lastQuads_; }
  int LastDrawCalls() const { return lastDraws_; }
  TextAtlas& Text() { return *text_; }
  IconAtlas& Icons() { return *icons_; }
  GlAtlasTexture& Atlas() { return *atlas_; }

 private:
  struct Vertex {
    float pos[3];
    float uv[2];
    float color[4];
    float shape[4];   // rect-local x, y and half size
    float shape2[4];  // radius, thickness, kind
  };
  void DrawOutlined(Layer layer, const Corners& c, const std::string& text, float size, int halign,
                    int valign, const Vec4& color, const Vec4& outline, float outlineWidth,
                    const Vec4& shadow, Vec2 shadowOffset);
  // DrawText with an outline `outlineWidth` (layer units, at most
  // TextAtlas::kMaxOutline ems) cut from the same field in the same quads,
  // the letters over it.
  void DrawGlyphs(Layer layer, const Corners& c, const std::string& text, float size, int halign,
                  int valign, const Vec4& color, const Vec4& outline, float outlineWidth);
  // `outline` is a glyph's outline colour (Shape::Text, `radius` its width in
  // the field's units); other shapes take their rectangle there.
  void Emit(Layer layer, const Corners& c, const std::vector<Vec2>& st, Vec2 uvMin, Vec2 uvMax,
            const Vec4& color, Shape shape, float radius, float thickness,
            const Vec4& outline = Vec4(0));
  // The same for a shape drawn as several convex pieces of its rectangle.
  void Emit(Layer layer, const Corners& c, const std::vector<std::vector<Vec2>>& pieces, Vec2 uvMin,
            Vec2 uvMax, const Vec4& color, Shape shape, float radius, float thickness,
            const Vec4& outline = Vec4(0));
  void Flush(std::vector<Vertex>& verts, const Mat4& viewProj);

  std::string error_;
  std::unique_ptr<GlAtlasTexture> atlas_;
  std::unique_ptr<GlyphSource> glyphs_;  // before the atlases: they draw from it
  std::unique_ptr<TextAtlas> text_;
  std::unique_ptr<IconAtlas> icons_;
  GlShader shader_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<Vertex> world_, screen_;
  int quads_ = 0, draws_ = 0, lastQuads_ = 0, lastDraws_ = 0;
};

}  // namespace engine
