// The HUD at phone and desktop window sizes, upright and held sideways: real
// frames of the start screen with the first-run hint, the running game with
// the first instruction and the settings open, and the upgrade panel open,
// written as PNG files to look at. Every piece lies wholly in the window
// and clear of the others, its text big enough to read and its buttons big
// enough for a finger, and the tutorial's hand stays on the joystick's rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/LevelManager.h"
#include "shell/TutorialPanel.h"
#include "shell/UIManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;
using nursery_test::ScreenBox;
using nursery_test::WindowSize;

namespace {

// Window pixels: a finger's target and readable text, where a phone shows them.
constexpr float kFinger = 40, kReadable = 14;

struct Piece {
  std::string name;
  const engine::Node* node;
};

class HudLayoutPictures : public nursery_test::PictureTest,
                          public testing::WithParamInterface<WindowSize> {
 protected:
  GameWorld& Make(std::shared_ptr<engine::MemoryStoreBackend::Data> store) {
    g_ = std::make_unique<GameWorld>(GameWorldOptions().WithStore(std::move(store)));
    const WindowSize s = GetParam();
    g_->World().GetInput().SetWindowSize({float(s.width), float(s.height)});
    g_->World().SetRenderBackend(renderer_.get());
    return *g_;
  }
  // The game started as a player starts it: a short drag on the stick.
  void StartByDrag() {
    g_->RunFor(0.3);
    g_->Steer({0, 1});
    g_->Frame();
    g_->Release();
  }
  void TearDown() override {
    if (g_) g_->World().SetRenderBackend(nullptr);
    g_.reset();
    PictureTest::TearDown();
  }
  engine::Bitmap Shoot(const std::string& what) {
    const WindowSize s = GetParam();
    return nursery_test::ShootPicture(*g_, what + "-" + s.name + ".png", s.width, s.height);
  }
  bool Phone() const { return std::min(GetParam().width, GetParam().height) <= 540; }
  float Scale() const { return g_->Ui()->GetNode().GetComponent<engine::Canvas>()->ScaleFactor(); }
  static ScreenBox BoxOf(const engine::Node& n) {
    ScreenBox b;
    for (const engine::Vec2& c : n.GetComponent<engine::RectTransform>()->ScreenCorners()) b.Add(c);
    return b;
  }
  engine::Node& Base() const {
    auto* stick = g_->Ui()->GetNode().GetComponentInChildren<engine::Joystick>();
    return nursery_test::Need(stick ? stick->GetNode().Child(0) : nullptr, "joystick base");
  }
  // Each piece wholly in the window, and no two of them overlapping.
  void ExpectOnScreenApart(const std::vector<Piece>& pieces, bool apart = true) {
    const WindowSize s = GetParam();
    for (size_t i = 0; i < pieces.size(); ++i) {
      const ScreenBox a = BoxOf(*pieces[i].node);
      EXPECT_TRUE(a.min.x >= -0.5f && a.min.y >= -0.5f && a.max.x <= s.width + 0.5f &&
                  a.max.y <= s.height + 0.5f)
          << pieces[i].name << " " << a << " runs off the window";
      for (size_t j = i + 1; apart && j < pieces.size(); ++j)
        EXPECT_FALSE(a.Overlaps(BoxOf(*pieces[j].node)))
            << pieces[i].name << " " << a << " overlaps " << pieces[j].name << " "
            << BoxOf(*pieces[j].node);
    }
  }
  // Buttons a finger can hit, at a phone's size.
  void ExpectFingerSized(const std::vector<Piece>& buttons) {
    if (!Phone()) return;
    for (const Piece& b : buttons) {
      const ScreenBox box = BoxOf(*b.node);
      EXPECT_GE(std::min(box.max.x - box.min.x, box.max.y - box.min.y), kFinger) << b.name;
    }
  }
  // Labels drawn at a readable size, at a phone's size (they all fit their boxes).
  void ExpectReadable(const std::vector<Piece>& labels) {
    if (!Phone()) return;
    for (const Piece& l : labels) {
      const engine::Text* t = l.node->GetComponent<engine::Text>();
      ASSERT_TRUE(t) << l.name;
      EXPECT_GE(t->fontSize * Scale(), kReadable) << l.name;
    }
  }
  Piece Named(const std::string& name) { return {name, &nursery_test::NeedNode(*g_, name)}; }

  std::unique_ptr<GameWorld> g_;
};

TEST_P(HudLayoutPictures, StartScreenWithTheFirstRunHint) {
  GameWorld& g = Make(SavedData({{"money", 57}}));
  g.RunFor(0.6);
  Shoot("hud-start");
  VrellTemplate::TutorialPanel& tutorial = *g.Ui()->tutorialPanel;
  ASSERT_EQ(tutorial.instruction->text, "TAP & HOLD TO CONTROL");
  const Piece line{"Instruction", &tutorial.instruction->GetNode()};
  ExpectOnScreenApart({Named("Wallet"), Named("SettingsButton"), Named("LevelText"), Named("Money"),
                       Named("StartButton"), line});
  ExpectOnScreenApart({{"hand", &tutorial.hand->GetNode()}, {"joystick", &Base()}}, false);
  // The hand shows where to hold: on the joystick's rest.
  EXPECT_TRUE(BoxOf(Base()).Holds(BoxOf(tutorial.hand->GetNode()).Center()))
      << BoxOf(tutorial.hand->GetNode()) << " not on " << BoxOf(Base());
  ExpectFingerSized({Named("SettingsButton"), Named("StartButton")});
  ExpectReadable({line, Named("LevelText")});
}

TEST_P(HudLayoutPictures, StartScreenOfAReturningPlayer) {
  GameWorld& g = Make(SavedData({{"money", 57}, {"tutorial-sample", 1}, {"isTutorialShown", 1}}));
  g.RunFor(0.6);
  Shoot("hud-start-again");
  ExpectOnScreenApart({Named("Wallet"), Named("SettingsButton"), Named("LevelText"), Named("Money"),
                       Named("StartButton"), Named("HintText")});
  ExpectReadable({Named("HintText")});
  // The steering hand draws its figure over the stick's rest, whole in the
  // window all the way round.
  engine::Node& hand = nursery_test::NeedNode(g, "HintHand");
  float sumX = 0;
  int n = 0;
  for (double t = 0; t < 5; t += 0.1, ++n) {
    g.RunFor(0.1);
    ExpectOnScreenApart({{"steering hand", &hand}}, false);
    sumX += BoxOf(hand).Center().x;
    EXPECT_LT(BoxOf(hand).Center().y, BoxOf(Base()).Center().y);  // above the rest
  }
  EXPECT_NEAR(sumX / float(n), BoxOf(Base()).Center().x, 12 * Scale() + 2);
}

TEST_P(HudLayoutPictures, RunningWithTheFirstInstructionAndTheSettingsOpen) {
  GameWorld& g = Make(nullptr);
  StartByDrag();
  g.RunFor(1.5);
  g.ClickNow(nursery_test::NeedNode(g, "SettingsButton"));
  g.RunFor(0.6);
  Shoot("hud-running");
  const engine::Text& line = *g.Ui()->tutorialPanel->instruction;
  ASSERT_EQ(line.text, "COLLECT COOKIE AND MILK TO FEED BABIES");
  const Piece linePiece{"Instruction", &line.GetNode()};
  ExpectOnScreenApart({Named("Wallet"),
                       Named("SettingsButton"),
                       Named("SoundButton"),
                       Named("VibrationButton"),
                       Named("RestartButton"),
                       linePiece,
                       {"joystick", &Base()}});
  ExpectFingerSized({Named("SettingsButton"), Named("SoundButton"), Named("VibrationButton"),
                     Named("RestartButton")});
  ExpectReadable({linePiece});
}

TEST_P(HudLayoutPictures, TheUpgradePanelOpen) {
  GameWorld& g = Make(SavedData(
      {{"money", 140}, {"tutorial-sample", 1}, {"isTutorialShown", 1}, {"stackAmountLevel", 2}}));
  StartByDrag();
  g.PutCharacter({-9, 0, 2});
  g.RunFor(1.2);
  engine::Node& panel = g.Ui()->characterUpgradePanel->GetNode();
  ASSERT_TRUE(panel.ActiveSelf());
  Shoot("hud-upgrade");
  engine::Node& face = nursery_test::NeedChild(panel, "Face");
  ExpectOnScreenApart(
      {{"panel", &face}, Named("Wallet"), Named("SettingsButton"), Named("RestartButton")});
  ExpectOnScreenApart({Named("CloseButton"), Named("RestartButton")});
  std::vector<Piece> buttons{Named("CloseButton")}, labels;
  for (const char* row : {"StackAmount", "CollectSpeed"}) {
    engine::Node& r = nursery_test::NeedChild(face, row);
    buttons.push_back({std::string(row) + " buy", &nursery_test::NeedChild(r, "BuyButton")});
    labels.push_back({std::string(row) + " caption", &nursery_test::NeedChild(r, "Caption")});
    labels.push_back({std::string(row) + " cost", &nursery_test::NeedChild(r, "BuyButton/Cost")});
  }
  ExpectFingerSized(buttons);
  ExpectReadable(labels);
}

TEST_P(HudLayoutPictures, TheWidestWalletReads) {
  GameWorld& g =
      Make(SavedData({{"money", 2147483647}, {"tutorial-sample", 1}, {"isTutorialShown", 1}}));
  StartByDrag();
  g.RunFor(1);
  engine::Text& amount = *g.Ui()->txtCollectedMoney;
  ASSERT_EQ(amount.text, "2147483647");
  const engine::Bitmap full = Shoot("hud-wallet");
  const std::string text = amount.text;
  amount.text.clear();
  const engine::Bitmap blank =
      nursery_test::ShootPicture(g, "hud-wallet-blank.png", GetParam().width, GetParam().height);
  amount.text = text;
  // The rows where the figure's letters (outline and shadow with them) were drawn.
  const ScreenBox box = BoxOf(nursery_test::NeedNode(g, "Wallet"));
  int top = full.Height(), bottom = -1;
  for (int y = std::max(0, int(box.min.y)); y < std::min(full.Height(), int(box.max.y)); ++y)
    for (int x = std::max(0, int(box.min.x)); x < std::min(full.Width(), int(box.max.x)); ++x) {
      const auto p = full.At(x, y), q = blank.At(x, y);
      if (std::abs(int(p[0]) - int(q[0])) + std::abs(int(p[1]) - int(q[1])) +
              std::abs(int(p[2]) - int(q[2])) <
          60)
        continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  ASSERT_GE(bottom, top);
  // Digits stand about three quarters of the font's size: a figure this
  // tall reads as text of 18 pixels and more.
  EXPECT_GE(bottom - top + 1, Phone() ? 17 : 24) << "drawn " << top << ".." << bottom;
}

TEST_P(HudLayoutPictures, TheEndScreen) {
  GameWorld& g = Make(SavedData({{"money", 35}, {"tutorial-sample", 1}, {"isTutorialShown", 1}}));
  StartByDrag();
  g.RunFor(0.6);
  VrellTemplate::LevelManager::instance->Success();
  g.RunFor(1);
  Shoot("hud-end");
  engine::Node& success = nursery_test::NeedNode(g, "Success");
  ASSERT_TRUE(success.ActiveInHierarchy());
  const Piece title{"Title", &nursery_test::NeedChild(success, "Title")};
  const Piece button{"ContinueButton", &nursery_test::NeedChild(success, "ContinueButton")};
  ExpectOnScreenApart({title,
                       {"Face", &nursery_test::NeedChild(success, "Face")},
                       button,
                       Named("Wallet"),
                       Named("SettingsButton")});
  ExpectFingerSized({button});
  ExpectReadable({title, {"caption", &nursery_test::NeedChild(success, "ContinueButton/Caption")}});
}

TEST_P(HudLayoutPictures, ADensePhoneDrawsTheSameLayoutInMorePixels) {
  // A phone of three (drawn at two) pixels per window pixel: the renderer lays
  // the screen out for twice the window's pixels, and the floor must hold in
  // window pixels there too.
  GameWorld& g = Make(SavedData({{"money", 35}, {"tutorial-sample", 1}, {"isTutorialShown", 1}}));
  StartByDrag();
  g.RunFor(0.6);
  const WindowSize s = GetParam();
  const engine::Bitmap one = Shoot("hud-dense-1x");
  const engine::Bitmap two = nursery_test::ShootPicture(
      g, std::string("hud-dense-2x-") + s.name + ".png", 2 * s.width, 2 * s.height);
  ASSERT_EQ(two.Width(), 2 * one.Width());
  // Over each top-band button's box, the doubled picture read at every other
  // pixel matches the window's picture.
  for (const char* name : {"SettingsButton", "RestartButton", "Wallet"}) {
    const ScreenBox b = BoxOf(nursery_test::NeedNode(g, name));
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, int(b.min.y)); y < std::min(one.Height(), int(b.max.y)); ++y)
      for (int x = std::max(0, int(b.min.x)); x < std::min(one.Width(), int(b.max.x)); ++x, ++n) {
        const auto p = one.At(x, y), q = two.At(2 * x, 2 * y);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
      }
    ASSERT_GT(n, 0) << name;
    EXPECT_LT(sum / (3.0 * n), 12) << name << " " << b;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HudLayoutPictures,
    testing::Values(WindowSize{"390x844", 390, 844}, WindowSize{"844x390", 844, 390},
                    WindowSize{"667x375", 667, 375}, WindowSize{"540x960", 540, 960},
                    WindowSize{"1920x1080", 1920, 1080}, WindowSize{"1080x1920", 1080, 1920}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
