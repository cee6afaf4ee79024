/*
 * Builds screen widgets by creating a child rectangle under a parent node and adding image, text
 * or button components to its node. The labelled and icon widgets are layered from the simpler
 * ones: a button places its own rectangle and face first, then hangs a caption or picture inside
 * it. Nothing is kept here between calls; glyph icons are shared through the world's resources.
 * Callers get references to the new components and adjust them afterwards, and click sounds are a
 * separate, optional step.
 */
#include "content/UiKit.h"

#include "content/Palette.h"
#include "platform/core/World.h"
#include "shell/SoundManager.h"

namespace content {

using engine::Vec2;

engine::RectTransform& UiKit::Rect(engine::Node& parent, const std::string& name, Vec2 anchor,
                                   Vec2 position, Vec2 size, Vec2 pivot) {
  engine::RectTransform& r = engine::RectTransform::CreateChild(parent, name);
  // The same anchor serves as both corners, so `size` is the rectangle's own size and doesn't grow
  // with the parent.
  r.Set(anchor, anchor, pivot, position, size);
  return r;
}

engine::RectTransform& UiKit::Stretch(engine::Node& parent, const std::string& name) {
  engine::RectTransform& r = engine::RectTransform::CreateChild(parent, name);
  r.Stretch();
  return r;
}

engine::Image& UiKit::Picture(engine::Node& parent, const std::string& name, Vec2 anchor,
                              Vec2 position, Vec2 size, std::shared_ptr<engine::Sprite> sprite,
                              engine::Vec4 color) {
  engine::RectTransform& r = Rect(parent, name, anchor, position, size);
  engine::Image& img = r.GetNode().AddComponent<engine::Image>();
  img.sprite = std::move(sprite);
  img.color = color;
  // Pictures let presses through, so an icon lying on a button doesn't take the press meant for
  // it.
  img.raycastTarget = false;
  return img;
}

engine::Text& UiKit::Label(engine::Node& parent, const std::string& name, const std::string& text,
                           Vec2 anchor, Vec2 position, Vec2 size, float fontSize) {
  engine::RectTransform& r = Rect(parent, name, anchor, position, size);
  engine::Text& t = r.GetNode().AddComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.shrinkToFit = true;  // long numbers stay inside their box
  t.color = Palette::kWhite;
  t.outlineColor = Palette::kTextOutline;
  // Outline and shadow scale with the requested font size: at 64 both come to 5.12 units.
  t.outlineWidth = fontSize * 0.08f;
  t.shadowColor = {0, 0, 0, 0.35f};
  t.shadowOffset = {0, -fontSize * 0.08f};
  return t;
}

engine::Button& UiKit::TextButton(engine::Node& parent, const std::string& name,
                                  const std::string& caption, Vec2 anchor, Vec2 position, Vec2 size,
                                  engine::Vec4 color, float fontSize) {
  engine::RectTransform& r = Rect(parent, name, anchor, position, size);
  engine::Image& face = r.GetNode().AddComponent<engine::Image>();
  // The corner radius follows the height: a 230 by 140 button gets 56.
  face.sprite = Rounded(size.y * 0.4f);
  face.color = color;
  engine::Button& b = r.GetNode().AddComponent<engine::Button>();
  // The caption must stay the first child created here, as the header promises it at index 0.
  Label(r.GetNode(), "Caption", caption, {0.5f, 0.5f}, {0, 0}, size, fontSize);
  return b;
}

engine::Button& UiKit::IconButton(engine::Node& parent, const std::string& name,
                                  std::shared_ptr<engine::Sprite> icon, Vec2 anchor, Vec2 position,
                                  float size, engine::Vec4 color) {
  engine::RectTransform& r = Rect(parent, name, anchor, position, {size, size});
  engine::Image& face = r.GetNode().AddComponent<engine::Image>();
  face.sprite = engine::Sprite::Make("round", engine::Sprite::Shape::Circle);
  face.color = color;
  engine::Button& b = r.GetNode().AddComponent<engine::Button>();
  Picture(r.GetNode(), "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.6f, size * 0.6f}, std::move(icon),
          Palette::kWhite);
  return b;
}

engine::ReferenceFrame& UiKit::Frame(engine::Node& n, Vec2 align, Vec2 offset, Vec2 size) {
  engine::ReferenceFrame& f = n.AddComponent<engine::ReferenceFrame>();
  f.align = align;
  f.offset = offset;
  f.size = size;
  return f;
}

std::shared_ptr<engine::Sprite> UiKit::Rounded(float radius) {
  return engine::Sprite::MakeRounded("rounded", radius);
}

std::shared_ptr<engine::Sprite> UiKit::Icon(engine::World& w, const std::string& path,
                                            const std::string& glyph) {
  // A sprite already registered under `path` wins and `glyph` is then ignored, so one path should
  // always go with one glyph.
  if (auto s = w.GetResources().Load<engine::Sprite>(path)) return s;
  auto s = engine::Sprite::MakeGlyph(path, glyph);
  w.GetResources().Add<engine::Sprite>(path, s);
  return s;
}

void UiKit::Clicks(engine::Button& b) {
  b.onClick.AddListener([] {
    // The sound manager is looked up at press time, so the button may be built before it exists;
    // without one the press is silent.
    if (auto* s = VrellTemplate::SoundManager::instance.Get()) s->Play("click");
  });
}

}  // namespace content
