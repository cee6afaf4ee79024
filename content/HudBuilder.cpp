#include "content/HudBuilder.h"

#include "content/Palette.h"
#include "content/SettingsBuilder.h"
#include "content/UiKit.h"
#include "content/UpgradeBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "shell/BlinkText.h"
#include "shell/InputManager.h"
#include "shell/NonDrawingGraphic.h"

namespace content {

using engine::Node;
using engine::Vec2;
using engine::World;
using namespace VrellTemplate;

namespace {
constexpr Vec2 kTop{0.5f, 1}, kCentre{0.5f, 0.5f}, kBottom{0.5f, 0}, kTopRight{1, 1};

// Every button of the screen clicks.
template <class P>
P& Screen(Node& canvas, const char* name) {
  engine::RectTransform& r = UiKit::Stretch(canvas, name);
  r.GetNode().AddComponent<engine::CanvasGroup>();
  return r.GetNode().AddComponent<P>();
}
}  // namespace

UIManager& HudBuilder::Build(World& w) {
  engine::Canvas& canvas = engine::Canvas::CreateScreen(w, "Canvas");
  // A portrait phone's scale at least (its width over the reference's), so
  // a landscape phone's text and buttons read and take a finger as well; the
  // canvas is then short, and what would not fit in it lays itself out in
  // frames (UiKit::Frame).
  canvas.minScale = 0.36f;
  canvas.minSize = {engine::Canvas::kReferenceResolution.x, 1000};
  Node& root = canvas.GetNode();
  UIManager& ui = root.AddComponent<UIManager>();

  engine::Joystick& stick = engine::Joystick::Create(root);
  // The stick rests between the start button and the tutorial's line, clear
  // of both.
  if (engine::Node* base = stick.GetNode().Child(0)) {
    base->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 460});
    UiKit::StickColumn(*base);
  }
  Hints(w, stick.GetNode());
  // The full-screen touch receiver lies over the joystick and under every
  // button: it takes each press on the play area and hands it on to the stick.
  Node& touch = UiKit::Stretch(root, "TouchArea").GetNode();
  touch.AddComponent<NonDrawingGraphic>();
  touch.AddComponent<InputManager>();

  ui.mainPanel = StartScreen(w, root);
  ui.gamePanel = GameScreen(w, root);
  WalletLabel(w, root, ui);
  ui.endPanel = EndScreen(w, root);
  UpgradeBuilder::Panel(w, root, ui);
  SettingsBuilder::Build(w, root);
  return ui;
}

void HudBuilder::Hints(World& w, Node& joystick) {
  // Children 1 and 2 of the joystick: shown until the game starts.
  Node& hand = UiKit::Picture(joystick, "HintHand", kBottom, {70, 470}, {170, 170},
                              UiKit::Icon(w, "icons/hand", "\U0001F446"), Palette::kWhite)
                   .GetNode();
  UiKit::StickColumn(hand);  // its figure stays over the stick's rest
  Node& text = UiKit::Label(joystick, "HintText", "DRAG TO MOVE", kBottom, {0, 830}, {900, 120}, 84)
                   .GetNode();
  text.AddComponent<BlinkText>().fadeOut = true;
  // A short window has no room above the hand: the line stands on the
  // right, at the stick's height, clear of the start button below the middle.
  UiKit::Frame(text, {1, 0}, {0, 330 - 830});
}

void HudBuilder::WalletLabel(World& w, Node& canvas, UIManager& ui) {
  // Wide enough for a ten-digit figure to read on a narrow phone.
  engine::RectTransform& box = UiKit::Rect(canvas, "Wallet", kTop, {0, -100}, {560, 116});
  engine::Image& back = box.GetNode().AddComponent<engine::Image>();
  back.sprite = UiKit::Rounded(60);
  back.color = Palette::kShade;
  back.raycastTarget = false;
  UiKit::Picture(box.GetNode(), "Banknote", {0, 0.5f}, {75, 0}, {106, 106},
                 UiKit::Icon(w, "icons/money", "\U0001F4B5"), Palette::kWhite);
  // The figure's box starts past the banknote (outline included): a long
  // figure shrinks inside it instead of reaching under the note.
  engine::Text& t = UiKit::Label(box.GetNode(), "Amount", "0", {0, 0.5f}, {342, 0}, {396, 110}, 76);
  ui.txtCollectedMoney = t;
}

MainPanel& HudBuilder::StartScreen(World& w, Node& canvas) {
  MainPanel& p = Screen<MainPanel>(canvas, "MainPanel");
  Node& n = p.GetNode();
  engine::Image& band =
      UiKit::Picture(n, "Band", kTop, {0, -480}, {1080, 440}, nullptr, Palette::kShade);
  band.color.w = 0.35f;
  // Edge to edge in a landscape window too; it ends above the nanny's head.
  band.GetNode().GetComponent<engine::RectTransform>()->Set({0, 1}, {1, 1}, {0.5f, 0.5f}, {0, -480},
                                                            {0, 440});
  // A short window stacks the level and the money right under the top band,
  // above the tutorial's line.
  UiKit::Frame(band.GetNode(), {0.5f, 1}, {0, 131}, {engine::ReferenceFrame::kParent, 0});
  p.levelText = UiKit::Label(n, "LevelText", "LEVEL", kTop, {0, -390}, {1000, 200}, 150);
  UiKit::Frame(p.levelText->GetNode(), {0.5f, 1}, {0, 106});
  // The game manager's money figure, which is not the wallet: it wears the
  // coin of the template's own counter, so the banknote icon only ever
  // stands beside the wallet's figure.
  Node& money = UiKit::Rect(n, "Money", kTop, {0, -590}, {500, 130}).GetNode();
  UiKit::Frame(money, {0.5f, 1}, {0, 141});
  UiKit::Picture(money, "Icon", {0, 0.5f}, {110, 0}, {110, 110},
                 UiKit::Icon(w, "icons/coin", "\U0001FA99"), Palette::kWhite);
  p.moneyText = UiKit::Label(money, "Value", "0", kCentre, {100, 0}, {320, 130}, 90);
  p.moneyText->alignment = engine::TextAlignment::MiddleLeft;  // close beside its coin
  engine::Button& start = UiKit::TextButton(n, "StartButton", "PLAY", kBottom, {0, 170}, {520, 170},
                                            Palette::kButtonGreen, 96);
  engine::Handle<MainPanel> h = p;
  start.onClick.AddListener([h] {
    if (h) h->OnPressStart();
  });
  UiKit::Clicks(start);
  start.GetNode().AddComponent<BlinkText>().fadeOut = false;
  return p;
}

GamePanel& HudBuilder::GameScreen(World& w, Node& canvas) {
  GamePanel& p = Screen<GamePanel>(canvas, "GamePanel");
  Node& n = p.GetNode();
  // The coin box: child 0 its coin, child 1 holds the counter text.
  engine::RectTransform& coin = UiKit::Rect(n, "CoinPanel", {0, 1}, {190, -120}, {300, 110});
  engine::Image& back = coin.GetNode().AddComponent<engine::Image>();
  back.sprite = UiKit::Rounded(50);
  back.color = Palette::kShade;
  back.raycastTarget = false;
  UiKit::Picture(coin.GetNode(), "Coin", {0, 0.5f}, {60, 0}, {90, 90},
                 UiKit::Icon(w, "icons/coin", "\U0001FA99"), Palette::kWhite);
  Node& inner = UiKit::Rect(coin.GetNode(), "Inner", kCentre, {40, 0}, {200, 110}).GetNode();
  UiKit::Label(inner, "Value", "0", kCentre, {0, 0}, {200, 110}, 70);
  p.coinPanelRect = coin;
  // Nothing drives the counter while playing, and the wallet label already
  // shows the player's money: the box stays out of sight.
  coin.GetNode().SetActive(false);
  engine::Button& restart =
      UiKit::IconButton(n, "RestartButton", UiKit::Icon(w, "icons/restart", "\U0001F504"),
                        kTopRight, {-105, -102}, 124, Palette::kButtonOrange);
  UiKit::Clicks(restart);
  p.restartButtonRect = restart.GetNode().GetComponent<engine::RectTransform>();
  return p;
}

EndPanel& HudBuilder::EndScreen(World& w, Node& canvas) {
  EndPanel& p = Screen<EndPanel>(canvas, "EndPanel");
  Node& n = p.GetNode();
  engine::Image& shade =
      UiKit::Picture(n, "Shade", kCentre, {0, 0}, {1080, 1920}, nullptr, Palette::kShade);
  shade.GetNode().GetComponent<engine::RectTransform>()->Stretch();
  struct V {
    const char* name;
    const char* title;
    const char* glyph;
    engine::Vec4 color;
    EndPanelContainer* out;
  };
  for (const V& v : {V{"Success", "GREAT JOB!", "\U0001F929", Palette::kButtonGreen, &p.success},
                     V{"Fail", "TRY AGAIN", "\U0001F622", Palette::kButtonRed, &p.fail}}) {
    engine::RectTransform& self = UiKit::Stretch(n, v.name);
    engine::Text& title =
        UiKit::Label(self.GetNode(), "Title", v.title, kCentre, {0, 420}, {1000, 220}, 140);
    // A short window lowers it, so it stays whole below the top band.
    UiKit::Frame(title.GetNode(), {0.5f, 0.5f}, {0, -193});
    UiKit::Picture(self.GetNode(), "Face", kCentre, {0, 80}, {300, 300},
                   UiKit::Icon(w, std::string("icons/") + v.name, v.glyph), Palette::kWhite)
        .GetNode()
        .AddComponent<engine::ReferenceFrame>()
        .offset = {0, -120};  // and the face with it
    engine::Button& cont = UiKit::TextButton(self.GetNode(), "ContinueButton", "CONTINUE", kCentre,
                                             {0, -380}, {600, 180}, v.color, 84);
    engine::Handle<EndPanel> h = p;
    cont.onClick.AddListener([h] {
      if (h) h->OnPressRestart();
    });
    UiKit::Clicks(cont);
    v.out->self = self;
    v.out->title = title.GetNode().GetComponent<engine::RectTransform>();
    v.out->continueButton = cont.GetNode().GetComponent<engine::RectTransform>();
    self.GetNode().SetActive(false);
  }
  return p;
}

}  // namespace content
