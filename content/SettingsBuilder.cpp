#include "content/SettingsBuilder.h"

#include "content/Palette.h"
#include "content/UiKit.h"

namespace content {

using engine::Node;
using engine::Vec2;
using engine::World;
using namespace VrellTemplate;

namespace {
constexpr Vec2 kTop{0.5f, 1};
constexpr float kSize = 140;
// The gear is a little smaller: the top band of the screen stays slim.
constexpr float kGearSize = 124;
constexpr engine::Vec4 kGearFace{0.16f, 0.13f, 0.24f, 0.75f};
constexpr engine::Vec4 kToggleFace{1, 1, 1, 0.95f};

// A round button anchored at the top of the column; its picture is child "Icon".
engine::Button& RoundButton(Node& column, const char* name, Vec2 at, engine::Vec4 face,
                            std::shared_ptr<engine::Sprite> icon, Vec2 pivot, float size = kSize) {
  engine::RectTransform& r = UiKit::Rect(column, name, kTop, at, {size, size}, pivot);
  Node& n = r.GetNode();
  // A soft shadow under the face reads over the light floor.
  UiKit::Picture(n, "Shadow", {0.5f, 0.5f}, {0, -8}, {size, size},
                 engine::Sprite::Make("round", engine::Sprite::Shape::Circle), {0, 0, 0, 0.22f});
  UiKit::Picture(n, "Face", {0.5f, 0.5f}, {0, 0}, {size, size},
                 engine::Sprite::Make("round", engine::Sprite::Shape::Circle), face);
  UiKit::Picture(n, "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.62f, size * 0.62f}, std::move(icon),
                 Palette::kWhite);
  // The whole round face takes the press.
  n.AddComponent<engine::Graphic>();
  engine::Button& b = n.AddComponent<engine::Button>();
  b.pressedScale = 0.92f;
  UiKit::Clicks(b);
  return b;
}
}  // namespace

SettingsPanel& SettingsBuilder::Build(World& w, Node& canvas) {
  // The column the pop-out lives in: the gear at its top, the toggles below.
  engine::RectTransform& column =
      UiKit::Rect(canvas, "Settings", {0, 1}, {105, -40}, {kSize, 560}, {0.5f, 1});
  Node& c = column.GetNode();
  SettingsPanel& panel = c.AddComponent<SettingsPanel>();
  engine::Handle<SettingsPanel> h = panel;

  panel.soundSprites = {UiKit::Icon(w, "icons/sound-on", "\U0001F50A"),
                        UiKit::Icon(w, "icons/sound-off", "\U0001F507")};
  panel.vibrationSprites = {UiKit::Icon(w, "icons/vibration-on", "\U0001F4F3"),
                            UiKit::Icon(w, "icons/vibration-off", "\U0001F4F4")};

  // Toggles first, so the gear draws over them while they fold into it.
  engine::Button& sound =
      RoundButton(c, "SoundButton", {0, -250}, kToggleFace, panel.soundSprites.on, {0.5f, 0.5f});
  sound.onClick.AddListener([h] {
    if (h) h->OnPressSoundButton();
  });
  engine::Button& vibration = RoundButton(c, "VibrationButton", {0, -420}, kToggleFace,
                                          panel.vibrationSprites.on, {0.5f, 0.5f});
  vibration.onClick.AddListener([h] {
    if (h) h->OnPressVibrationButton();
  });
  engine::Button& gear =
      RoundButton(c, "SettingsButton", {0, 0}, kGearFace,
                  UiKit::Icon(w, "icons/gear", "\u2699\uFE0F"), {0.5f, 1}, kGearSize);
  gear.onClick.AddListener([h] {
    if (h) h->OnPressSettingsButton();
  });

  auto rect = [](engine::Button& b) { return b.GetNode().GetComponent<engine::RectTransform>(); };
  auto icon = [](engine::Button& b) { return b.GetNode().FindChild("Icon"); };
  panel.settingsButton = rect(gear);
  panel.settingsIcon = icon(gear)->GetComponent<engine::RectTransform>();
  panel.soundButton = rect(sound);
  panel.vibrationButton = rect(vibration);
  panel.soundImg = icon(sound)->GetComponent<engine::Image>();
  panel.vibrationImg = icon(vibration)->GetComponent<engine::Image>();
  return panel;
}

}  // namespace content
