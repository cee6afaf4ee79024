/*
 * Turns UI elements, 3D texts, blob shadows and a vignette into triangles that one shader program
 * and one atlas texture can draw. The element calls end in Emit, which appends vertices to world_
 * or screen_; Flush uploads such a list, draws it in one call and clears it. DrawWorld and
 * DrawScreen set aside what was queued by hand, queue the world's own UI, put the hand-queued
 * vertices after it and flush. Blob shadows and the vignette build a list of their own and flush
 * it at once, leaving both queues alone. DrawWorld starts the quad and draw counts and DrawScreen
 * publishes them, so a frame calls them in that order.
 */
#include "platform/gl/GlUiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/UiDrawItem.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {

// Positions arrive in world space or target pixels already, so one matrix serves a whole flush.
// The attribute locations must match the pointers set in the constructor.
const char* kUiVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aShape2;
uniform mat4 uViewProj;
uniform vec2 uUvScale;  // atlas regions to the texture as high as it is now
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vShape2;
void main() {
  vUv = aUv * uUvScale;
  vColor = aColor;
  vShape = aShape;
  vShape2 = aShape2;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The kind is Shape's value carried as a float, so the thresholds lie halfway between enumerators,
// and renumbering Shape means changing them too. Distances are negative inside a shape: for a ring
// of half size 50 and thickness 10, a pixel 45 from the centre gets len 0.9, ring -5 and d = |-5 +
// 5| - 5 = -5, fully covered, while one at 40 gets d = 0, half covered. The output is
// premultiplied by alpha, as the blend function in Flush expects.
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vShape2;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
  // A software rasterizer runs both sides of every branch for all the pixels
  // it shades together: so each kind picks its inputs to maths done once,
  // one length, one smoothstep and one fwidth, and the results are chosen.
  vec4 t = texture(uAtlas, vUv);
  float kind = vShape2.z;
  bool glyph = kind > 5.5;
  bool vignette = !glyph && kind > 4.5;
  bool blob = !glyph && !vignette && kind > 3.5;
  bool box = kind > 0.5 && kind < 1.5;
  vec2 p = vShape.xy;
  vec2 h = max(vShape.zw, vec2(1e-6));
  float r = min(vShape2.x, min(h.x, h.y));
  vec2 q = abs(p) - h + r;
  // Vignette: vShape.xy pixels from the centre, vShape.w half the height;
  // vShape2.xy intensity and smoothness. A soft blob shadow fades out from a
  // third of its radius. A rounded box; an ellipse, or a ring of width
  // vShape2.y (kinds above 2.5).
  float len = length(box ? max(q, 0.0) : (vignette ? p : p / h));
  float ring = (len - 1.0) * min(h.x, h.y);
  if (kind > 2.5) ring = abs(ring + vShape2.y * 0.5) - vShape2.y * 0.5;
  float d = box ? len + min(max(q.x, q.y), 0.0) - r : ring;
  // A glyph: the atlas's alpha is its distance field, the edge at 0.5, cut a
  // screen pixel soft at any size; vShape is the outline's colour and
  // vShape2.x its width in the field's units. The letter lies over it.
  float w = max(fwidth(glyph ? t.a : d), glyph ? 1e-4 : 1e-6);
  float edge = clamp((glyph ? t.a - 0.5 : -d) / w + 0.5, 0.0, 1.0);
  float line = clamp((t.a - 0.5 + vShape2.x) / w + 0.5, 0.0, 1.0);
  float s = vignette ? smoothstep(0.65 - vShape2.y * 0.5, 1.05, len * 0.6 / h.y)
                     : smoothstep(0.35, 1.0, len);
  float mask = vignette ? clamp(vShape2.x * s, 0.0, 1.0)
                        : (blob ? 1.0 - s : (kind > 0.5 ? edge : 1.0));
  float a = vColor.a * mask;
  vec4 f = vec4(vColor.rgb, 1.0) * (vColor.a * edge);
  fragColor = glyph ? f + vec4(vShape.rgb, 1.0) * (vShape.a * line) * (1.0 - f.a)
                    : vec4(t.rgb * vColor.rgb * a, t.a * a);
}
)";

constexpr float kPi = 3.14159265358979f;

// The part of the unit rectangle (s right, t up) a fill keeps, as a polygon
// that is a fan around its first point.
std::vector<Vec2> FillPolygon(const GlUiPainter::Fill& f) {
  using F = GlUiPainter::Fill;
  // Amounts outside 0 to 1 are clamped, so the polygon never leaves the unit rectangle.
  const float a = std::clamp(f.amount, 0.0f, 1.0f);
  switch (f.method) {
    case F::Horizontal: {
      // Origin 1 keeps the right end: an amount of 0.25 gives s from 0.75 to 1, where origin 0
      // gives 0 to 0.25.
      const float s0 = f.origin == 1 ? 1 - a : 0, s1 = f.origin == 1 ? 1 : a;
      return {{s0, 0}, {s0, 1}, {s1, 1}, {s1, 0}};
    }
    case F::Vertical: {
      const float t0 = f.origin == 1 ? 1 - a : 0, t1 = f.origin == 1 ? 1 : a;
      return {{0, t0}, {0, t1}, {1, t1}, {1, t0}};
    }
    case F::Radial: {
      // Nothing is shown at zero, and the divisions by sweep below need it to be nonzero.
      if (a <= 0) return {};
      const float starts[4] = {-90, 0, 90, 180};
      // Degrees run counterclockwise from the right, so the table turns origins 0 to 3 into
      // bottom, right, top and left.
      const float start = starts[std::clamp(f.origin, 0, 3)];
      const float sweep = (f.clockwise ? -360.0f : 360.0f) * a;
      std::vector<float> angles = {start};
      // The range gives corners from -675 to 765 degrees, which covers each start plus or minus a
      // full turn. Origin top, clockwise, amount 0.25 sweeps from 90 to 0; only the corner at 45
      // has rel between 0 and 1 (0.5), so the polygon is the centre, the top middle, the top right
      // corner and the right middle.
      for (int k = -8; k <= 8; ++k) {  // corners strictly inside the sweep
        const float corner = 45.0f + 90.0f * k;
        const float rel = (corner - start) / sweep;
        if (rel > 0 && rel < 1) angles.push_back(corner);
      }
      angles.push_back(start + sweep);
      // Sorted along the direction of the sweep, which for a clockwise fill means falling angles.
      // The first and last entries are the sweep's own ends and stay where they are.
      std::sort(angles.begin() + 1, angles.end() - 1,
                [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
      std::vector<Vec2> poly = {{0.5f, 0.5f}};
      for (float deg : angles) {
        const Vec2 d(std::cos(deg * kPi / 180), std::sin(deg * kPi / 180));
        // Stretches the direction until its larger component is 0.5, which puts the point on the
        // rectangle's border rather than on a circle: 45 degrees gives (1, 1).
        poly.push_back(Vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y))));
      }
      return poly;
    }
    case F::None:
      break;
  }
  // The whole rectangle, in the same order as Corners: bottom left, top left, top right, bottom
  // right.
  return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
}

// Where a circle or ring (the ellipse in a `w` x `h` pixel rectangle, a ring
// `thickness` pixels wide inside its rim; a negative thickness: a circle)
// may colour a pixel, as convex pieces of the unit rectangle: the band
// between two polygons, one round the rim and one inside the ring's inner
// edge, each a screen pixel or two clear of the softened edge the shader
// draws. Empty where the shape is too small to save anything.
std::vector<std::vector<Vec2>> RoundPieces(float w, float h, float thickness) {
  constexpr int kSides = 16;
  constexpr float kClear = 2.0f;  // pixels: the softened edge reaches under one
  const float r = std::min(w, h) * 0.5f;
  // Below 32 pixels on the shorter side the caller gets no pieces and draws the full rectangle
  // instead.
  if (r < 8 * kClear) return {};
  // In units of the half rectangle, from its centre: the rim is at 1.
  const float outer = (1 + kClear / r) / std::cos(kPi / kSides);
  // A ring's inner polygon has its corners on this radius and its sides within it, so it stays
  // clear of the visible band. For a 100 pixel square and thickness 10, r is 50, the ring's inner
  // edge is at 0.8 and this is 0.76; the outer corners are at 1.04 / cos(pi / 16), about 1.06, so
  // that the flat sides still clear the rim.
  const float inner = thickness < 0 ? 0.0f : 1 - (thickness + kClear) / r;
  auto at = [](float radius, int i) {
    // The modulo makes the last piece's far corners the very same numbers as the first piece's
    // near ones, so the band closes without a crack.
    const float a = static_cast<float>(i % kSides) * (2 * kPi / kSides);
    return Vec2(std::cos(a), std::sin(a)) * radius;
  };
  // A piece's corners clipped to the rectangle (-1..1 both ways), each edge
  // crossing found from its endpoints in one order, so that two pieces
  // sharing an edge meet on it exactly.
  auto clip = [](std::vector<Vec2> poly) {
    // Cuts the polygon against the four sides in turn, each cut working on what the one before it
    // left.
    for (int axis = 0; axis < 2; ++axis)
      for (float side : {-1.0f, 1.0f}) {
        std::vector<Vec2> kept;
        for (size_t i = 0; i < poly.size(); ++i) {
          const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
          const bool aIn = a[axis] * side <= 1, bIn = b[axis] * side <= 1;
          if (aIn) kept.push_back(a);
          // One end is inside and the other out, so their coordinates on this axis differ and the
          // division below cannot be by zero.
          if (aIn != bIn) {
            const bool ordered = a.x < b.x || (a.x == b.x && a.y < b.y);
            const Vec2 p = ordered ? a : b, q = ordered ? b : a;
            const float t = (side - p[axis]) / (q[axis] - p[axis]);
            Vec2 x = p + (q - p) * t;
            // Sets the coordinate to the side itself, free of the rounding in the interpolation.
            x[axis] = side;
            kept.push_back(x);
          }
        }
        poly = std::move(kept);
        if (poly.empty()) return poly;
      }
    // From -1..1 round the centre to the 0..1 rectangle coordinates that Emit takes.
    for (Vec2& v : poly) v = v * 0.5f + Vec2(0.5f);
    return poly;
  };
  std::vector<std::vector<Vec2>> pieces;
  // A circle, or a ring so thick that no hole worth skipping is left, is one 16-sided polygon;
  // with r at 50 that begins at a thickness of 48.
  if (inner <= 0) {
    std::vector<Vec2> rim;
    for (int i = 0; i < kSides; ++i) rim.push_back(at(outer, i));
    pieces.push_back(clip(rim));
  } else {
    for (int i = 0; i < kSides; ++i)
      pieces.push_back(clip({at(inner, i), at(outer, i), at(outer, i + 1), at(inner, i + 1)}));
  }
  return pieces;
}

}  // namespace

// Needs a current GL context. Failures are gathered in error_ rather than thrown, so Ok() must be
// asked afterwards.
GlUiPainter::GlUiPainter(GlslDialect dialect, bool fonts) {
  // Made even without fonts, since plain shapes sample its white region. text_ and icons_ stay
  // null in that case, which the drawing methods test for.
  atlas_ = std::make_unique<GlAtlasTexture>();
  if (fonts) {
    glyphs_ = GlyphSource::Make();
    text_ = std::make_unique<TextAtlas>(*atlas_, glyphs_.get());
    icons_ = std::make_unique<IconAtlas>(*atlas_, glyphs_.get());
    if (!text_->Ok()) error_ += std::string("text font missing: ") + TextAtlas::kFontPath + "\n";
    if (!icons_->Ok()) error_ += std::string("emoji font missing: ") + IconAtlas::kFontPath + "\n";
  }
  if (!shader_.Build(kUiVs, kUiFs, dialect)) error_ += shader_.Log();
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // Must be bound before the pointers below are set: each glVertexAttribPointer records the buffer
  // bound at that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, shape)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, shape2)));
  glBindVertexArray(0);
}

GlUiPainter::~GlUiPainter() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

// Wraps a single polygon as a list of one piece. Fewer than three points, as from an empty radial
// fill, draw nothing and count no quad.
void GlUiPainter::Emit(Layer layer, const Corners& c, const std::vector<Vec2>& st, Vec2 uvMin,
                       Vec2 uvMax, const Vec4& color, Shape shape, float radius, float thickness,
                       const Vec4& outline) {
  if (st.size() < 3) return;
  Emit(layer, c, std::vector<std::vector<Vec2>>{st}, uvMin, uvMax, color, shape, radius, thickness,
       outline);
}

// Maps each piece from the unit rectangle onto the element's corners and appends it as triangles
// to the layer's list. Pieces must be convex, or at least fans around their first point, as
// FillPolygon's are.
void GlUiPainter::Emit(Layer layer, const Corners& c, const std::vector<std::vector<Vec2>>& pieces,
                       Vec2 uvMin, Vec2 uvMax, const Vec4& color, Shape shape, float radius,
                       float thickness, const Vec4& outline) {
  // A glyph pass may have a clear letter and a visible outline, so both alphas must be zero for it
  // to be skipped.
  if (pieces.empty() || (color.w <= 0 && outline.w <= 0)) return;
  // Only three corners are read; the top right one is implied, so the rectangle may be turned or
  // slanted but must be a parallelogram.
  const Vec3 ex = c[3] - c[0], ey = c[1] - c[0];
  const float w = glm::length(ex), h = glm::length(ey);
  auto vertex = [&](Vec2 p) {
    Vertex v;
    const Vec3 pos = c[0] + ex * p.x + ey * p.y;
    v.pos[0] = pos.x;
    v.pos[1] = pos.y;
    v.pos[2] = pos.z;
    v.uv[0] = uvMin.x + (uvMax.x - uvMin.x) * p.x;
    v.uv[1] = uvMax.y + (uvMin.y - uvMax.y) * p.y;  // uvMin is the top
    std::copy_n(glm::value_ptr(color), 4, v.color);
    // A glyph needs no rectangle in the shader, so its outline colour travels in the same
    // attribute.
    if (shape == Shape::Text) {
      std::copy_n(glm::value_ptr(outline), 4, v.shape);
    } else {
      // The offset from the centre, interpolated for the distance function: on a 200 x 100
      // element, p = (1, 0.25) gives (100, -25) with half sizes 100 and 50. It follows p even for
      // cut polygons, so a fill does not distort the shape.
      v.shape[0] = (p.x - 0.5f) * w;
      v.shape[1] = (p.y - 0.5f) * h;
      v.shape[2] = w / 2;
      v.shape[3] = h / 2;
    }
    v.shape2[0] = radius;
    v.shape2[1] = thickness;
    v.shape2[2] = static_cast<float>(shape);
    v.shape2[3] = 0;
    return v;
  };
  auto& out = layer == Layer::World ? world_ : screen_;
  for (const std::vector<Vec2>& st : pieces) {
    if (st.size() < 3) continue;
    const Vertex first = vertex(st[0]);
    // A fan of n points gives n - 2 triangles: six vertices for a rectangle.
    for (size_t i = 1; i + 1 < st.size(); ++i) {
      out.push_back(first);
      out.push_back(vertex(st[i]));
      out.push_back(vertex(st[i + 1]));
    }
  }
  // Counts elements, not pieces: a ring drawn in 16 pieces is still one.
  ++quads_;
}

void GlUiPainter::DrawShape(Layer layer, const Corners& c, const Vec4& color, Shape shape,
                            float radius, float thickness, const Fill& fill) {
  const Vec2 uv0 = atlas_->White().uvMin, uv1 = atlas_->White().uvMax;
  // On the screen a round shape leaves most of its square untouched (a ring
  // its middle too): only what it may touch is drawn, a software
  // rasterizer's work a pixel being the same whether a pixel shows or not.
  const bool round = shape == Shape::Circle || shape == Shape::Ring;
  // The clearances in RoundPieces are in pixels, so the world layer, measured in world units,
  // keeps the full rectangle. A filled shape does too, as its polygon already cuts the rectangle.
  if (layer == Layer::Screen && round && fill.method == Fill::None) {
    const float w = glm::length(c[3] - c[0]), h = glm::length(c[1] - c[0]);
    const auto pieces = RoundPieces(w, h, shape == Shape::Ring ? thickness : -1);
    if (!pieces.empty()) {
      Emit(layer, c, pieces, uv0, uv1, color, shape, radius, thickness);
      return;
    }
  }
  Emit(layer, c, FillPolygon(fill), uv0, uv1, color, shape, radius, thickness);
}

// A triangular head over a shaft, both as Shape::Rect, so the polygons themselves give the outline
// and the shader masks nothing. The shaft reaches 0.56, just past the head's base at 0.55, which
// leaves no gap between them.
void GlUiPainter::DrawArrow(Layer layer, const Corners& c, const Vec4& color) {
  const Vec2 uv0 = atlas_->White().uvMin, uv1 = atlas_->White().uvMax;
  Emit(layer, c, {{0.5f, 1}, {1, 0.55f}, {0, 0.55f}}, uv0, uv1, color, Shape::Rect, 0, 0);
  Emit(layer, c, {{0.32f, 0}, {0.32f, 0.56f}, {0.68f, 0.56f}, {0.68f, 0}}, uv0, uv1, color,
       Shape::Rect, 0, 0);
}

// False means that there is no such picture, or no icon atlas at all, and lets DrawItem fall back
// to text.
bool GlUiPainter::DrawIcon(Layer layer, const Corners& c, const std::string& emoji,
                           const Vec4& color, const Fill& fill) {
  const GlAtlasTexture::Region* r = icons_ ? icons_->Find(emoji) : nullptr;
  if (!r) return false;
  // Fit the picture into the rectangle, keeping its aspect.
  const float w = glm::length(c[3] - c[0]), h = glm::length(c[1] - c[0]);
  // The picture exists but has no room: true keeps the caller from trying the text font.
  if (w <= 0 || h <= 0) return true;
  const float aspect = static_cast<float>(r->width) / static_cast<float>(r->height);
  Vec2 lo(0), hi(1);
  // The rectangle is wider than the picture, so the sides are left free: a square picture in 200 x
  // 100 gives f = 0.5 and spans 0.25 to 0.75. The other branch does the same for height.
  if (w / h > aspect) {
    const float f = aspect * h / w;
    lo.x = (1 - f) / 2;
    hi.x = lo.x + f;
  } else {
    const float f = w / (aspect * h);
    lo.y = (1 - f) / 2;
    hi.y = lo.y + f;
  }
  auto at = [&](float s, float t) { return c[0] + (c[3] - c[0]) * s + (c[1] - c[0]) * t; };
  const Corners fitted = {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
  // The fill cuts the fitted picture, not the rectangle around it, so half a fill shows half the
  // emoji.
  Emit(layer, fitted, FillPolygon(fill), r->uvMin, r->uvMax, color, Shape::Rect, 0, 0);
  return true;
}

void GlUiPainter::DrawText(Layer layer, const Corners& c, const std::string& text, float size,
                           int halign, int valign, const Vec4& color) {
  DrawGlyphs(layer, c, text, size, halign, valign, color, Vec4(0), 0);
}

// Lays the text out at `size` and emits one quad per glyph, placed along the rectangle's own axes
// so that it works for turned world rectangles too. Passing a clear colour draws the outline
// alone, as DrawOutlined does.
void GlUiPainter::DrawGlyphs(Layer layer, const Corners& c, const std::string& text, float size,
                             int halign, int valign, const Vec4& color, const Vec4& outline,
                             float outlineWidth) {
  if (!text_ || text.empty() || size <= 0 || (color.w <= 0 && outline.w <= 0)) return;
  // The width goes from layer units to ems before it becomes field units: 2 pixels at size 40 is
  // 0.05 em.
  const float field = outline.w > 0 ? TextAtlas::FieldUnits(outlineWidth / size) : 0;
  const Vec3 ex = c[3] - c[0], ey = c[1] - c[0];
  const float w = glm::length(ex), h = glm::length(ey);
  if (w <= 0 || h <= 0) return;
  const TextAtlas::Layout lay = text_->LayOut(text, size, halign);
  // Text wider than the rectangle gives a negative start and spills over: 160 centred in 100
  // starts at -30 and sticks out equally on both sides. Nothing is clipped here.
  const float x0 = halign == 0 ? 0 : halign == 1 ? (w - lay.size.x) / 2 : w - lay.size.x;
  const float y0 = valign == 0 ? 0 : valign == 1 ? (h - lay.size.y) / 2 : h - lay.size.y;
  // Unit vectors, so the layout's distances carry over in layer units whatever the rectangle's
  // size.
  const Vec3 right = ex / w, up = ey / h;
  for (const TextAtlas::Quad& q : lay.quads) {
    // Text space runs down from the top; rect space up from the bottom.
    auto at = [&](float x, float y) { return c[0] + right * (x0 + x) + up * (h - y0 - y); };
    const Corners g = {at(q.min.x, q.max.y), at(q.min.x, q.min.y), at(q.max.x, q.min.y),
                       at(q.max.x, q.max.y)};
    Emit(layer, g, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, q.uvMin, q.uvMax, color, Shape::Text, field, 0,
         outline);
  }
}

// Draws the list with the atlas and empties it, so that nothing is drawn again next frame. An
// empty list touches no GL state and counts no draw.
void GlUiPainter::Flush(std::vector<Vertex>& verts, const Mat4& viewProj) {
  if (verts.empty()) return;
  shader_.Use();
  glUniformMatrix4fv(shader_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(shader_.Uniform("uAtlas"), 0);
  // Read at draw time, not when the vertices were queued: text laid out in between may have
  // changed the atlas's height, and this brings the older coordinates into line.
  glUniform2f(shader_.Uniform("uUvScale"), 1.0f, atlas_->VScale());
  atlas_->Bind();
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(Vertex), verts.data(), GL_STREAM_DRAW);
  // One depth state for both layers: a software rasterizer compiles the
  // shader once per state, and this one is the costliest to compile.
  glEnable(GL_DEPTH_TEST);
  // The screen layer lies at depth 0, and equal depth must pass for it to show over anything
  // already there.
  glDepthFunc(GL_LEQUAL);
  // Quads are tested against the scene but leave no depth behind, so they cover one another purely
  // in list order. It is switched back on below because a later depth clear obeys the mask too.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The shader's colour is already multiplied by its alpha, so the source factor is one.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
  ++draws_;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  verts.clear();
}

// Paints back to front in the list: shadow, outline, then the letters. Each step is a full pass
// over the text, because the quads blend in the order they were queued.
void GlUiPainter::DrawOutlined(Layer layer, const Corners& c, const std::string& text, float size,
                               int halign, int valign, const Vec4& color, const Vec4& outline,
                               float outlineWidth, const Vec4& shadow, Vec2 shadowOffset) {
  const Vec3 ex = c[3] - c[0], ey = c[1] - c[0];
  const float w = glm::length(ex), h = glm::length(ey);
  if (w <= 0 || h <= 0) return;
  const Vec3 right = ex / w, up = ey / h;
  // Moves along the rectangle's right and up axes, so a negative y drops the shadow below the text
  // even when the rectangle is turned.
  auto shifted = [&](Vec2 d) {
    const Vec3 o = right * d.x + up * d.y;
    return Corners{c[0] + o, c[1] + o, c[2] + o, c[3] + o};
  };
  const bool outlined = outline.w > 0 && outlineWidth > 0;
  // A shadow no farther off than the width of an opaque outline lies wholly under it.
  const bool hidden = outlined && outline.w >= 1 && glm::length(shadowOffset) <= outlineWidth;
  // An offset of (2, -2) is 2.83 long, so an opaque outline 3 wide makes the shadow pass needless.
  if (shadow.w > 0 && !hidden)
    DrawText(layer, shifted(shadowOffset), text, size, halign, valign, shadow);
  // Beyond this share of the size the distance field has no more room around the glyph to cut an
  // outline from.
  if (outlined && outlineWidth <= TextAtlas::kMaxOutline * size) {
    // The outline cut from the field, every glyph's before any letter: one
    // glyph's outline reaches over its neighbour's letter.
    DrawGlyphs(layer, c, text, size, halign, valign, Vec4(0), outline, outlineWidth);
  } else if (outlined) {
    // Wider than the field's margin: eight copies around the text.
    for (int k = 0; k < 8; ++k) {
      // Steps of 45 degrees, each copy moved by the outline's full width.
      const float a = k * kPi / 4;
      DrawText(layer, shifted(Vec2(std::cos(a), std::sin(a)) * outlineWidth), text, size, halign,
               valign, outline);
    }
  }
  DrawText(layer, c, text, size, halign, valign, color);
}

// Translates one draw list entry into the calls above, scaling the component's own sizes by
// unitScale into layer units. Anything that is neither a drawable text nor an image draws nothing;
// that includes a text when there is no text atlas.
void GlUiPainter::DrawItem(Layer layer, const UiDrawItem& item) {
  const Corners& c = item.corners;
  if (item.kind == Graphic::Kind::Text && item.text && text_) {
    const engine::Text& t = *item.text;
    const int a = static_cast<int>(t.alignment);
    // Alignments run row by row from the top left: 5 gives halign 2 (end) and valign 1 (centre).
    const int halign = a % 3, valign = a / 3;
    // Copies, so that the group's alpha dims them without changing the component.
    Vec4 outline = t.outlineColor, shadow = t.shadowColor;
    outline.w *= item.groupAlpha;
    shadow.w *= item.groupAlpha;
    float scale = item.unitScale;
    // Declared out here because `text` may point to it until the draw at the end.
    std::string wrapped;
    const std::string* text = &t.text;
    // Shrinks text too wide for its rectangle: 250 wide in a room of 200 takes the scale down to
    // 0.8 of itself. With no room left once the outline is taken off, the size stays as it was.
    if (t.shrinkToFit && !t.text.empty() && t.fontSize > 0) {
      // Room for the outline on both sides; glyph advances scale with the
      // size, so one measurement gives the factor (a second one catches
      // hinting that rounds up).
      const float outlinePx = outline.w > 0 ? t.outlineWidth * item.unitScale : 0;
      const float room = glm::length(c[3] - c[0]) - 2 * outlinePx;
      // The smallest factor allowed: size 40 with a minimum of 20 gives 0.5. The cap at 1 keeps a
      // minimum above the font size from enlarging the text.
      const float floor = std::min(1.0f, t.minFontSize / t.fontSize);
      // Lines are broken once, at the unshrunk size; the passes below then only have to deal with
      // lines that still do not fit, such as one long word.
      if (t.wrap && room > 0) {
        wrapped = text_->Wrap(t.text, t.fontSize * scale, room);
        text = &wrapped;
      }
      for (int pass = 0; pass < 2 && room > 0; ++pass) {
        const float width = text_->LayOut(*text, t.fontSize * scale, halign).size.x;
        if (width <= room) break;
        scale = std::max(scale * room / width * (pass ? 0.98f : 1.0f), item.unitScale * floor);
      }
    }
    DrawOutlined(layer, c, *text, t.fontSize * scale, halign, valign, item.color, outline,
                 t.outlineWidth * scale, shadow, t.shadowOffset * scale);
    return;
  }
  if (item.kind != Graphic::Kind::Image || !item.image) return;
  const Image& img = *item.image;
  Fill fill;
  if (img.type == Image::Type::Filled) {
    fill.method = img.fillMethod == Image::FillMethod::Horizontal ? Fill::Horizontal
                  : img.fillMethod == Image::FillMethod::Vertical ? Fill::Vertical
                                                                  : Fill::Radial;
    fill.origin = img.fillOrigin;
    fill.clockwise = img.fillClockwise;
    fill.amount = img.fillAmount;
  }
  const Sprite* sp = img.sprite.get();
  // An image without a sprite is a plain coloured rectangle, and can still be filled.
  if (!sp) {
    DrawShape(layer, c, item.color, Shape::Rect, 0, 0, fill);
    return;
  }
  switch (sp->shape) {
    case Sprite::Shape::Rect:
      DrawShape(layer, c, item.color, Shape::Rect, 0, 0, fill);
      break;
    case Sprite::Shape::RoundedRect:
      DrawShape(layer, c, item.color, Shape::RoundedRect, sp->cornerRadius * item.unitScale, 0,
                fill);
      break;
    case Sprite::Shape::Circle:
      DrawShape(layer, c, item.color, Shape::Circle, 0, 0, fill);
      break;
    case Sprite::Shape::Ring:
      DrawShape(layer, c, item.color, Shape::Ring, 0, sp->thickness * item.unitScale, fill);
      break;
    case Sprite::Shape::Arrow:
      DrawArrow(layer, c, item.color);
      break;
    // The fallback letter is centred at 0.8 of the rectangle's height and is drawn whole, without
    // the fill.
    case Sprite::Shape::Glyph:
      // An emoji picture; a plain character falls back to the text font.
      if (!DrawIcon(layer, c, sp->glyph, item.color, fill))
        DrawText(layer, c, sp->glyph, glm::length(c[1] - c[0]) * 0.8f, 1, 1, item.color);
      break;
  }
}

// Builds a rectangle exactly as large as the text, centred on the node, and draws into it on the
// world layer.
void GlUiPainter::DrawText3D(const Text3D& t, const Camera& camera) {
  if (!text_ || t.text.empty() || t.color.w <= 0) return;
  const Mat4 m = t.GetNode().LocalToWorld();
  const Vec3 origin = Vec3(m[3]);
  // The length of the X axis stands for the whole scale. If it is zero, so is the size, and the
  // return below comes before that axis would be normalized.
  const float scale = glm::length(Vec3(m[0]));
  const float size = t.size * scale;
  if (size <= 0) return;
  Vec3 right = glm::normalize(Vec3(m[0])), up = glm::normalize(Vec3(m[1]));
  // Only the axes are replaced: the text keeps its place and size and turns about its centre.
  if (t.facing == Text3D::Facing::Camera) {
    right = camera.GetNode().Right();
    up = camera.GetNode().Up();
  }
  const Vec2 block = text_->LayOut(t.text, size).size;
  const Vec3 hx = right * (block.x * 0.5f), hy = up * (block.y * 0.5f);
  const Corners c = {origin - hx - hy, origin - hx + hy, origin + hx + hy, origin + hx - hy};
  // The outline is a fixed 0.06 of the size, and there is no shadow.
  DrawOutlined(Layer::World, c, t.text, size, 1, 1, t.color, t.outlineColor, size * 0.06f, Vec4(0),
               Vec2(0));
}

// Lays each text out and drops the result; what counts is that its glyphs are then in the atlas.
// Size 1 will do, since one distance field serves every size.
void GlUiPainter::BakeText(World& world) {
  if (!text_) return;
  for (Canvas* c : world.GetUi().Canvases())
    for (const UiDrawItem& item : world.GetUi().DrawList(*c))
      if (item.text) text_->LayOut(item.text->text, 1);
  for (Text3D* t : world.GetUi().Texts3D()) text_->LayOut(t->text, 1);
}

void GlUiPainter::DrawWorld(World& world, const Camera& camera, const Mat4& viewProj, int /*width*/,
                            int /*height*/) {
  // Also drops the counts of anything drawn since the last DrawScreen.
  quads_ = draws_ = 0;
  // See-through quads blend in order: far ones first.
  struct Far {
    float distance;
    Canvas* canvas;
    Text3D* text;
  };
  // Sorted by the distance from the camera to the node's position, one entry for a whole canvas,
  // so the elements within a canvas keep their list order.
  std::vector<Far> order;
  const Vec3 eye = camera.GetNode().Position();
  for (Canvas* c : world.GetUi().Canvases())
    if (!c->IsScreenSpace())
      order.push_back({glm::distance(c->GetNode().Position(), eye), c, nullptr});
  for (Text3D* t : world.GetUi().Texts3D())
    order.push_back({glm::distance(t->GetNode().Position(), eye), nullptr, t});
  // Stable, so that entries at equal distance keep the same order from frame to frame and do not
  // flicker.
  std::stable_sort(order.begin(), order.end(),
                   [](const Far& a, const Far& b) { return a.distance > b.distance; });
  // Set aside first, because DrawItem and DrawText3D append to the same world_.
  std::vector<Vertex> queued = std::move(world_);  // elements queued by hand draw last
  world_.clear();
  for (const Far& f : order) {
    if (f.canvas)
      for (const UiDrawItem& item : world.GetUi().DrawList(*f.canvas)) DrawItem(Layer::World, item);
    else
      DrawText3D(*f.text, camera);
  }
  world_.insert(world_.end(), queued.begin(), queued.end());
  Flush(world_, viewProj);
}

// Draws each blob as a flat octagon at its height y, without touching the world queue.
void GlUiPainter::DrawBlobShadows(const std::vector<Blob>& blobs, const Mat4& viewProj) {
  if (blobs.empty()) return;
  // An octagon round the part that darkens by a level or more (the fade ends
  // at the radius): a fifth fewer pixels to shade than the square.
  constexpr int kSides = 8;
  constexpr float kSeen = 0.97f;
  Vec2 ring[kSides];
  for (int i = 0; i < kSides; ++i) {
    // The half step turns flat sides, not corners, towards the axes. Dividing by the cosine puts
    // those sides at 0.97 of the radius and the corners at about 1.05.
    const float a = (static_cast<float>(i) + 0.5f) * 2 * kPi / kSides;
    ring[i] = Vec2(std::cos(a), std::sin(a)) * (kSeen / std::cos(kPi / kSides));
  }
  std::vector<Vec2> corners;  // a fan round ring[0]
  for (int i = 1; i + 1 < kSides; ++i)
    corners.insert(corners.end(), {ring[0], ring[i], ring[i + 1]});
  std::vector<Vertex> verts;
  verts.reserve(blobs.size() * corners.size());
  // The middle of the white region, the same for each vertex, so the texture lookup leaves the
  // colour unchanged.
  const Vec2 white = (atlas_->White().uvMin + atlas_->White().uvMax) * 0.5f;
  for (const Blob& b : blobs)
    for (const Vec2& k : corners) {
      // Zeroed, as only the kind is set in shape2 below.
      Vertex v{};
      v.pos[0] = b.x + k.x * b.radius;
      v.pos[1] = b.y;
      v.pos[2] = b.z + k.y * b.radius;
      v.uv[0] = white.x;
      v.uv[1] = white.y;
      const float shade[4] = {0.22f, 0.16f, 0.24f, b.alpha};
      std::copy_n(shade, 4, v.color);
      // The offset and the half sizes are both in world units; the shader divides one by the
      // other, so the fade depends only on the share of the radius.
      v.shape[0] = k.x * b.radius;
      v.shape[1] = k.y * b.radius;
      v.shape[2] = v.shape[3] = b.radius;
      v.shape2[2] = static_cast<float>(Shape::Blob);
      verts.push_back(v);
    }
  Flush(verts, viewProj);
}

// The caller picks `inner`, and it must not pass the point where darkening starts. The shader
// starts it at 0.65 - smoothness / 2 on a scale of 0.6 x distance / half height: a target 1080
// high with smoothness 0.5 gives 0.4, or 360 pixels from the centre.
void GlUiPainter::DrawVignette(int width, int height, float intensity, float smoothness,
                               float inner, float outer, int sides) {
  const Vec2 size(static_cast<float>(width), static_cast<float>(height));
  const Vec2 centre = size * 0.5f;
  const Vec2 white = (atlas_->White().uvMin + atlas_->White().uvMax) * 0.5f;
  std::vector<Vertex> verts;
  verts.reserve(static_cast<size_t>(sides) * 6);
  auto vertex = [&](int step, bool out) {
    const float angle = static_cast<float>(step) * (2 * kPi / static_cast<float>(sides));
    const Vec2 d = Vec2(std::cos(angle), std::sin(angle)) * (out ? outer : inner);
    Vertex v{};
    v.pos[0] = centre.x + d.x;
    v.pos[1] = centre.y + d.y;
    v.uv[0] = white.x;
    v.uv[1] = white.y;
    // The colour stays black at full alpha; the strength comes from the intensity in the shader's
    // mask.
    v.color[3] = 1;
    v.shape[0] = d.x;
    v.shape[1] = d.y;
    v.shape[2] = centre.x;
    v.shape[3] = centre.y;
    v.shape2[0] = intensity;
    v.shape2[1] = smoothness;
    v.shape2[2] = static_cast<float>(Shape::Vignette);
    verts.push_back(v);
  };
  // Two triangles per side: (in0, out0, out1) and (in0, out1, in1).
  for (int side = 0; side < sides; ++side) {
    // Both ends of a side are computed from the step number, so neighbouring sides share exact
    // corners.
    vertex(side, false);
    vertex(side, true);
    vertex(side + 1, true);
    vertex(side, false);
    vertex(side + 1, true);
    vertex(side + 1, false);
  }
  // Screen pixels on the near plane, as the screen layer.
  Flush(verts, glm::ortho(0.0f, size.x, size.y, 0.0f, 0.0f, 2.0f));
}

// Queues and draws the screen canvases as if the window had the target's size, then puts the
// window's size back.
void GlUiPainter::DrawScreen(World& world, int width, int height) {
  // Lay the screen canvases out for this target, which may not be the window.
  Input& input = world.GetInput();
  const Vec2 window = input.WindowSize();
  const Vec2 target(static_cast<float>(width), static_cast<float>(height));
  const bool resized = window != target;
  if (resized) {
    // The pixel ratio follows the tighter direction: a 1920 x 1080 window drawn to 960 x 540 gets
    // 0.5. A window size of zero leaves the ratio alone, which avoids dividing by it.
    input.SetWindowSize(target);
    if (window.x > 0 && window.y > 0)
      input.SetPixelRatio(std::min(target.x / window.x, target.y / window.y));
  }
  std::vector<Vertex> queued = std::move(screen_);
  screen_.clear();
  for (Canvas* c : world.GetUi().Canvases())
    if (c->IsScreenSpace())
      for (const UiDrawItem& item : world.GetUi().DrawList(*c)) DrawItem(Layer::Screen, item);
  if (resized) {
    // Restored before the new layout, so that the canvases end up placed for the window again and
    // not for the target.
    input.SetWindowSize(window);
    input.SetPixelRatio(1);
    world.GetUi().Layout();
  }
  screen_.insert(screen_.end(), queued.begin(), queued.end());
  // Window pixels, origin top left, on the near plane: in front of any depth.
  const Mat4 ortho = glm::ortho(0.0f, target.x, target.y, 0.0f, 0.0f, 2.0f);
  Flush(screen_, ortho);
  // Kept for LastQuadCount and LastDrawCalls, which therefore report the last finished frame while
  // the next one is being counted.
  lastQuads_ = quads_;
  lastDraws_ = draws_;
  quads_ = draws_ = 0;
}

}  // namespace engine
