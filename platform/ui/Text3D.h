// Text3D: a string drawn in the 3D scene at its node's pose (the price on a
// building-site pad). Not a UI element: no canvas, no touches. The renderer
// finds the live ones through UiSystem::Texts3D().
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Text3D : public Component {
 public:
  enum class Facing {
    Camera,  // turned to face the camera, upright
    Node,    // in the node's XY plane, read along its +Z (rotate the node to lay it flat)
  };

  std::string text;
  float size = 1;  // glyph height in world units, before the node's scale
  Vec4 color{1, 1, 1, 1};
  bool bold = true;
  Vec4 outlineColor{0, 0, 0, 0};  // alpha 0: none
  Facing facing = Facing::Node;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
