#include "content/UpgradeBuilder.h"

#include <functional>

#include "content/NurseryLayout.h"
#include "content/Palette.h"
#include "content/PriceTag.h"
#include "content/Shapes.h"
#include "content/UiKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "player/UpgradeBoard.h"
#include "shell/LevelManager.h"

namespace content {

using engine::Node;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using namespace VrellTemplate;

namespace {
constexpr Vec2 kTop{0.5f, 1}, kCentre{0.5f, 0.5f}, kLeft{0, 0.5f}, kRight{1, 0.5f};
constexpr engine::Vec4 kHeader{0.56f, 0.40f, 0.88f, 1};
constexpr engine::Vec4 kCard{1, 1, 1, 1};
constexpr engine::Vec4 kIconDisc{0.93f, 0.89f, 1.0f, 1};
constexpr engine::Vec4 kTick{1, 1, 1, 0.85f};

// Dark text without outline, for the cream panel.
engine::Text& DarkLabel(Node& parent, const char* name, const char* text, Vec2 anchor, Vec2 at,
                        Vec2 size, float fontSize) {
  engine::Text& t = UiKit::Label(parent, name, text, anchor, at, size, fontSize);
  t.color = Palette::kTextOutline;
  t.outlineColor.w = 0;
  t.shadowColor.w = 0;
  return t;
}
}  // namespace

Node& UpgradeBuilder::Board(World& w, Node* parent) {
  Node& board = w.CreateNode("UpgradeBoard", parent);
  board.SetLocalPosition(NurseryLayout::kUpgradeBoard);
  const Vec2 padSize{2.0f, 2.0f};
  Node& pad = Shapes::Pad(w, &board, "Pad", padSize, Palette::kPadPurple, Vec3(0));
  Shapes::PadTrigger(pad, padSize, Vec3(0));
  pad.AddComponent<UpgradeBoard>();
  // The arrow-up sign stands beside the pad, where the character never hides
  // it: a flat green arrow (a chevron on a shaft) on a white one a size
  // larger, leaning back to face the camera, so it reads as "up" from above.
  Node& sign = Shapes::Empty(w, &board, "Arrow", {-1.5f, 1.5f, 0.4f}, {40, 0, 0});
  sign.SetLocalScale(Vec3(1.35f));
  const struct {
    const char* name;
    float width, z;
    engine::Vec4 colour;
  } layers[] = {{"Rim", 0.3f, 0.05f, Palette::kWhite}, {"Face", 0.18f, 0, Palette::kButtonGreen}};
  for (const auto& l : layers) {
    const float rim = l.width - 0.18f;
    Shapes::Box(w, &sign, std::string("Shaft") + l.name, {l.width, 0.75f + rim, 0.08f}, l.colour,
                {0, -0.1f, l.z}, 0.03f);
    for (float side : {-1.0f, 1.0f})
      Shapes::Box(w, &sign, std::string("Barb") + l.name, {l.width, 0.5f + rim, 0.08f}, l.colour,
                  {side * 0.15f, 0.12f, l.z}, 0.03f)
          .SetLocalEulerAngles({0, 0, side * 45});
  }
  Shapes::Part(w, &board, "Post", engine::Mesh::Cylinder(0.08f, 0.9f), Palette::kPadPurple,
               {-1.5f, 0.45f, 0.5f});
  return board;
}

void UpgradeBuilder::Panel(World& w, Node& canvas, UIManager& ui) {
  // Low on the screen, so the character on the board (a little below the
  // screen's centre) stays in sight above it; its face covers the tutorial's
  // line.
  engine::RectTransform& panel =
      UiKit::Rect(canvas, "CharacterUpgradePanel", kCentre, {0, -570}, {920, 700});
  Node& n = panel.GetNode();
  // A short window has no room below her: the panel stands at its right,
  // low, under the top band.
  UiKit::Frame(n, {1, 0}, {0, 0});
  // The panel's own picture is its drop shadow; the face lies on it.
  engine::Image& shadow = n.AddComponent<engine::Image>();
  shadow.sprite = UiKit::Rounded(80);
  shadow.color = {0.10f, 0.06f, 0.20f, 0.30f};
  // Only its buttons take presses: a drag over the rest still steers, so the
  // character can walk off the board with the panel open.
  shadow.raycastTarget = false;
  Node& face = UiKit::Picture(n, "Face", kCentre, {0, 14}, {920, 700}, UiKit::Rounded(80),
                              Palette::kPanelCream)
                   .GetNode();
  // The purple header: rounded at the top, square where it meets the face.
  UiKit::Picture(face, "Header", kTop, {0, -80}, {920, 160}, UiKit::Rounded(80), kHeader);
  UiKit::Picture(face, "HeaderBase", kTop, {0, -120}, {920, 80}, nullptr, kHeader);
  UiKit::Label(face, "Title", "UPGRADES", kTop, {0, -82}, {700, 140}, 96);

  struct Row {
    const char* name;
    const char* caption;
    const char* path;
    const char* glyph;
    float y;
    engine::Handle<engine::Image>* bar;
    engine::Handle<engine::Text>* cost;
    void (LevelManager::*buy)();
  };
  for (const Row& r : {Row{"StackAmount", "CARRY MORE", "icons/stack", "\U0001F4E6", 47.5f,
                           &ui.stackAmountProgressImage, &ui.stackAmountUpgradeCost,
                           &LevelManager::UpgradeStackAmount},
                       Row{"CollectSpeed", "FASTER", "icons/speed", "\u26A1", -207.5f,
                           &ui.collectSpeedProgressImage, &ui.collectSpeedUpgradeCost,
                           &LevelManager::UpgradeStackCollectSpeed}}) {
    Node& row = UiKit::Rect(face, r.name, kCentre, {0, r.y}, {850, 225}).GetNode();
    UiKit::Picture(row, "Card", kCentre, {0, 0}, {850, 225}, UiKit::Rounded(50), kCard);
    UiKit::Picture(row, "IconDisc", kLeft, {95, 0}, {140, 140},
                   engine::Sprite::Make("round", engine::Sprite::Shape::Circle), kIconDisc);
    UiKit::Picture(row, "Icon", kLeft, {95, 0}, {100, 100}, UiKit::Icon(w, r.path, r.glyph),
                   Palette::kWhite);
    engine::Text& caption = DarkLabel(row, "Caption", r.caption, kLeft, {392, 45}, {395, 80}, 52);
    caption.alignment = engine::TextAlignment::MiddleLeft;
    // The level bar: four steps, one per level bought.
    engine::Image& barBack = UiKit::Picture(row, "Bar", kLeft, {380, -45}, {370, 50},
                                            UiKit::Rounded(25), Palette::kBarBack);
    engine::Image& fill = UiKit::Picture(barBack.GetNode(), "Fill", kCentre, {0, 0}, {370, 50},
                                         UiKit::Rounded(25), Palette::kBarFill);
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillAmount = 0;
    *r.bar = fill;
    for (int i = 1; i < 4; ++i)
      UiKit::Picture(barBack.GetNode(), "Tick", kLeft, {92.5f * i, 0}, {6, 50}, nullptr, kTick);

    engine::Button& buy = UiKit::TextButton(row, "BuyButton", "", kRight, {-135, 0}, {230, 140},
                                            Palette::kButtonGreen, 60);
    // A refused purchase must give no sound or animation, so the buy
    // buttons neither click nor dip; a purchase shows in the bar and price.
    auto handler = r.buy;
    buy.onClick.AddListener([handler] {
      if (LevelManager* l = LevelManager::instance.Get()) (l->*handler)();
    });
    engine::Image& note =
        UiKit::Picture(buy.GetNode(), "Banknote", kLeft, {50, 0}, {66, 66},
                       UiKit::Icon(w, "icons/money", "\U0001F4B5"), Palette::kWhite);
    engine::Text& cost =
        UiKit::Label(buy.GetNode(), "Cost", "25", kCentre, {32, 0}, {150, 120}, 64);
    *r.cost = cost;
    PriceTag& tag = buy.GetNode().AddComponent<PriceTag>();
    tag.label = cost;
    tag.icon = note;
    tag.labelShift = 32;
  }

  // The close button pokes out of the top right corner: a red disc with a white cross.
  engine::RectTransform& closeRect =
      UiKit::Rect(face, "CloseButton", {1, 1}, {-40, -40}, {130, 130});
  Node& closeNode = closeRect.GetNode();
  engine::Image& disc = closeNode.AddComponent<engine::Image>();
  disc.sprite = engine::Sprite::Make("round", engine::Sprite::Shape::Circle);
  disc.color = Palette::kButtonRed;
  for (float a : {45.0f, -45.0f})
    UiKit::Picture(closeNode, "Bar", kCentre, {0, 0}, {74, 20}, UiKit::Rounded(10), Palette::kWhite)
        .GetNode()
        .SetLocalEulerAngles({0, 0, a});
  engine::Button& close = closeNode.AddComponent<engine::Button>();
  close.pressedScale = 0.92f;
  close.onClick.AddListener([] {
    if (UIManager* u = UIManager::instance.Get()) u->CloseCharacterUpgradePanel();
  });
  UiKit::Clicks(close);
  ui.characterUpgradePanel = panel;
  // Hidden until the upgrade board opens it.
  n.SetLocalScale(Vec3(0));
  n.SetActive(false);
}

}  // namespace content
