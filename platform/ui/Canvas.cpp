/*
 * Fits canvases to the window, converts points between canvas units and window pixels, and
 * registers enabled canvases with the UI system. For screen canvases, the rectangle and both point
 * conversions take their scale from ScaleFactor, so they agree for a given window. Nothing is
 * cached, so a resize shows at the next call.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFactor() const {
  if (!IsScreenSpace()) return 1;
  const Input& in = GetNode().GetWorld().GetInput();
  return ScaleFor(in.WindowSize(), in.PixelRatio());
}

float Canvas::ScaleFor(Vec2 window, float pixelRatio) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float s = std::min(window.x / referenceResolution.x, window.y / referenceResolution.y);
  // With a 1080 x 1920 reference, an 800 x 360 window fits at 0.1875; minScale 0.4 at ratio 1 asks
  // for 0.4, but minSize.y 1200 caps it at 360 / 1200 = 0.3.
  if (minScale * pixelRatio > s) {
    float floor = minScale * pixelRatio;
    if (minSize.x > 0) floor = std::min(floor, window.x / minSize.x);
    if (minSize.y > 0) floor = std::min(floor, window.y / minSize.y);
    // The minSize caps can pull the floor below the fit, which then stands.
    s = std::max(s, floor);
  }
  // A zero-sized window would give 0, and callers divide by this.
  return s > 0 ? s : 1;
}

bool Canvas::IsShort() const {
  // The half unit absorbs rounding from the division in LocalRect.
  return IsScreenSpace() && LocalRect().Size().y < referenceResolution.y - 0.5f;
}

UiRect Canvas::LocalRect() const {
  Vec2 size = referenceResolution;
  Vec2 pivot{0.5f};
  if (IsScreenSpace()) {
    size = GetNode().GetWorld().GetInput().WindowSize() / ScaleFactor();
  } else if (const auto* rt = GetNode().GetComponent<RectTransform>()) {
    size = rt->sizeDelta;
    pivot = rt->pivot;
  }
  // Puts the pivot at the origin: size 200 with pivot 0.25 spans -50 to 150.
  return {-pivot * size, (Vec2(1) - pivot) * size};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  const Vec2 window = GetNode().GetWorld().GetInput().WindowSize();
  const float s = ScaleFactor();
  return {window.x * 0.5f + p.x * s, window.y * 0.5f - p.y * s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
  const Vec2 window = GetNode().GetWorld().GetInput().WindowSize();
  const float s = ScaleFactor();
  return {(p.x - window.x * 0.5f) / s, (window.y * 0.5f - p.y) / s};
}

Canvas& Canvas::CreateScreen(World& world, std::string name, int sortOrder) {
  Node& n = world.CreateNode(std::move(name));
  n.AddComponent<RectTransform>();
  Canvas& c = n.AddComponent<Canvas>();
  c.sortOrder = sortOrder;
  return c;
}

Canvas& Canvas::CreateWorld(World& world, std::string name, Vec2 size, float unitsPerPixel,
                            Node* parent) {
  Node& n = world.CreateNode(std::move(name), parent);
  n.AddComponent<RectTransform>().sizeDelta = size;
  Canvas& c = n.AddComponent<Canvas>();
  c.renderMode = RenderMode::WorldSpace;
  c.SetUnitsPerPixel(unitsPerPixel);
  return c;
}

void Canvas::OnEnable() {
  GetWorld().GetUi().Register(*this);
}

void Canvas::OnDisable() {
  GetWorld().GetUi().Unregister(*this);
}

}  // namespace engine
