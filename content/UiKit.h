// UiKit: helpers that build the screen's widgets (rectangles, pictures,
// labels, rounded buttons) in the HUD's one look: bold white text with a dark
// outline, soft rounded boxes.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ReferenceFrame.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace content {

class UiKit {
 public:
  // A child rectangle anchored at one point of its parent.
  static engine::RectTransform& Rect(engine::Node& parent, const std::string& name,
                                     engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                                     engine::Vec2 pivot = engine::Vec2(0.5f));
  static engine::RectTransform& Stretch(engine::Node& parent, const std::string& name);
  static engine::Image& Picture(engine::Node& parent, const std::string& name, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size,
                                std::shared_ptr<engine::Sprite> sprite, engine::Vec4 color);
  static engine::Text& Label(engine::Node& parent, const std::string& name, const std::string& text,
                             engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                             float fontSize);
  // Makes the button play the click sound when pressed.
  static void Clicks(engine::Button& b);
  // A rounded, coloured button with a caption (its child 0).
  static engine::Button& TextButton(engine::Node& parent, const std::string& name,
                                    const std::string& caption, engine::Vec2 anchor,
                                    engine::Vec2 position, engine::Vec2 size, engine::Vec4 color,
                                    float fontSize = 72);
  // A round button showing an icon glyph.
  static engine::Button& IconButton(engine::Node& parent, const std::string& name,
                                    std::shared_ptr<engine::Sprite> icon, engine::Vec2 anchor,
                                    engine::Vec2 position, float size, engine::Vec4 color);
  static std::shared_ptr<engine::Sprite> Rounded(float radius = 36);
  // In a short canvas (a landscape phone's), lays `n` out in a reference-sized
  // frame at `align` of its parent, shifted by `offset` (ReferenceFrame).
  static engine::ReferenceFrame& Frame(engine::Node& n, engine::Vec2 align, engine::Vec2 offset,
                                       engine::Vec2 size = engine::Vec2(0));
  // The frame of the joystick's rest and of what points at it. In a short
  // canvas: a column at the left whose middle lies 300 units in, where a
  // left thumb rests, clear of the nanny in the middle of the window, and a
  // little lower, clear of the settings' toggles. In a canvas taller than the
  // reference (a narrow phone upright) it stands on the bottom, as the stick does.
  static engine::ReferenceFrame& StickColumn(engine::Node& n) {
    engine::ReferenceFrame& f =
        Frame(n, {0, 0}, {300 - engine::Canvas::kReferenceResolution.x / 2, -150});
    f.inTallCanvas = true;
    return f;
  }
  // The emoji picture registered under `path` ("icons/money"), made from `glyph` if missing.
  static std::shared_ptr<engine::Sprite> Icon(engine::World& w, const std::string& path,
                                              const std::string& glyph);
};

}  // namespace content
