// Canvas: the root of a tree of UI elements.
//
// A screen canvas lays its tree out on a reference resolution of 1080 x 1920
// canvas units and scales it to the window by the smaller of the two factors
// (window width / 1080, window height / 1920): the whole reference area always
// fits, so a portrait phone shows it edge to edge and a landscape window keeps
// it readable at full height with the extra width left to stretching anchors.
// A floor (minScale, window pixels per canvas unit) keeps text and buttons
// big enough to read and touch where that fit would shrink them, as in a
// landscape phone: the canvas is then shorter than the reference, and the
// elements that would not fit lay themselves out for it (ReferenceFrame). The
// floor never leaves the canvas smaller than minSize.
// Canvas space has its origin at the window centre, +x right, +y up; the
// canvas node's own transform is ignored.
//
// A world canvas sits in the 3D scene: its node's transform places it and its
// node's scale is the world size of one canvas unit (units per pixel), so
// progress bars, need icons and labels over the scene are laid out in canvas
// units like the screen. Its size is its RectTransform's sizeDelta. World
// canvases are drawn but not hit-tested.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class RectTransform;

// An axis-aligned rectangle in some local space.
struct UiRect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace, WorldSpace };
  static constexpr Vec2 kReferenceResolution{1080, 1920};

  RenderMode renderMode = RenderMode::ScreenSpace;
  int sortOrder = 0;  // higher draws later and takes touches first
  Vec2 referenceResolution = kReferenceResolution;
  float minScale = 0;  // window pixels per canvas unit at least; 0 for no floor
  Vec2 minSize{0};     // canvas units the floor leaves at least, each way

  bool IsScreenSpace() const { return renderMode == RenderMode::ScreenSpace; }
  // Window pixels per canvas unit (screen canvases); 1 for world canvases.
  float ScaleFactor() const;
  // The scale factor for a window of `window` pixels (screen canvases), each
  // `pixelRatio` pixels of the window the floor is given in.
  float ScaleFor(Vec2 window, float pixelRatio = 1) const;
  // Shorter than the reference height: the floor is holding the scale up.
  bool IsShort() const;
  // The canvas rectangle in canvas space (its node's local space).
  UiRect LocalRect() const;
  // Canvas space to window pixels, origin top left (screen canvases).
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  Vec2 ScreenToCanvas(Vec2 screenPoint) const;

  // World canvases: the world size of one canvas unit, kept in the node's scale.
  float UnitsPerPixel() const { return GetNode().LocalScale().x; }
  void SetUnitsPerPixel(float u) { GetNode().SetLocalScale(Vec3(u)); }

  // A new root node with a screen canvas and a full rectangle.
  static Canvas& CreateScreen(World& world, std::string name = "Canvas", int sortOrder = 0);
  // A new world canvas of `size` canvas units, one unit being `unitsPerPixel` world units.
  static Canvas& CreateWorld(World& world, std::string name, Vec2 size, float unitsPerPixel,
                             Node* parent = nullptr);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
