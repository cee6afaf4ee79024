// Real frames of the feedback looks, written as PNG files to look at: the
// sparkle over a site just built and round the nanny after a purchase, the
// "FULL" sign over a full stack, banknotes bobbing on the payment area, one
// counting "+N" over a row of banknotes picked up, and the soft shadows under
// everyone who moves in the busy nursery.
#include <gtest/gtest.h>

#include <iostream>

#include "economy/MoneyProduceUI.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/FullSign.h"
#include "player/PlayerManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Walking.h"

using nursery_test::Difference;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::NeedChild;
using nursery_test::SavedData;

namespace {

class FeedbackPictures : public nursery_test::OwnWorldPictureTest {
 protected:
  GameWorld& Start(int32_t money) {
    return MakeStarted(GameWorldOptions().WithStore(SavedData({{"money", money}})));
  }
  // Pixels of the stars' gold: many while a burst is in view.
  static int Goldish(const engine::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); y += 2)
      for (int x = 0; x < b.Width(); x += 2) {
        const auto p = b.At(x, y);
        if (p[0] > 230 && p[1] > 140 && p[1] < 210 && p[2] < 70) ++n;
      }
    return n;
  }
  // Pixels of the sign's red.
  static int Reddish(const engine::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); y += 2)
      for (int x = 0; x < b.Width(); x += 2) {
        const auto p = b.At(x, y);
        if (p[0] > 200 && p[1] < 110 && p[2] < 110) ++n;
      }
    return n;
  }
};

TEST_F(FeedbackPictures, ASiteBuiltSparkles) {
  GameWorld& g = Start(10);
  g.PutCharacter(NeedNode(g, "site-seats-b").Position() + engine::Vec3(0, 0, -2.5f));
  g.RunFor(2);
  const engine::Bitmap before = Shoot("feedback-site-before.png");
  g.PutCharacter(NeedNode(g, "site-seats-b").Position());
  ASSERT_TRUE(g.RunUntil(
      [&] { return g.Find("site-seats-b") == nullptr || g.Find("Sparkle") != nullptr; }, 5));
  g.RunFor(0.15);
  const engine::Bitmap burst = Shoot("feedback-site-sparkle.png");
  EXPECT_GT(Goldish(burst), Goldish(before) + 20);
  g.RunFor(1);
  const engine::Bitmap after = Shoot("feedback-site-built.png");
  EXPECT_LT(Goldish(after), Goldish(burst));
}

TEST_F(FeedbackPictures, AnUpgradeBoughtPopsAndSparkles) {
  GameWorld& g = Start(25);
  g.PutCharacter({-9, 0, 2});
  g.RunFor(1.5);
  g.Click(NeedChild(NeedNode(g, "StackAmount"), "BuyButton"));
  g.RunFor(0.12);
  const engine::Bitmap burst = Shoot("feedback-upgrade-bought.png");
  g.RunFor(1);
  const engine::Bitmap after = Shoot("feedback-upgrade-after.png");
  EXPECT_GT(Difference(burst, after), 0.2);
}

TEST_F(FeedbackPictures, TheFullSignOverAFullStack) {
  GameWorld& g = Start(0);
  PlayerManager& pm = *g.Player();
  ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, "MilkMachine")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity() - 1; }, 30));
  ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::kOffPads));
  g.RunFor(1);
  const engine::Bitmap almost = Shoot("feedback-stack-almost-full.png");
  ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, "CookieMachine")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity(); }, 5));
  ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::kOffPads));
  g.RunFor(1);
  const engine::Bitmap full = Shoot("feedback-stack-full.png");
  EXPECT_GT(Reddish(full), Reddish(almost) + 20);
}

TEST_F(FeedbackPictures, BanknotesBobOnThePaymentArea) {
  GameWorld& g = Start(0);
  g.PutCharacter({-7, 0, 19.2f});
  g.RunFor(2);
  for (int i = 0; i < 6; ++i) g.PressKey(engine::Key::M);
  g.RunFor(1);
  const engine::Bitmap low = Shoot("feedback-banknotes-a.png");
  g.RunFor(0.8);  // half a bob later
  const engine::Bitmap high = Shoot("feedback-banknotes-b.png");
  EXPECT_GT(Difference(low, high), 0.05);
}

TEST_F(FeedbackPictures, ARowOfBanknotesPickedUpCountsInOneLabel) {
  GameWorld& g = Start(0);
  g.PutCharacter({-7, 0, 19.2f});
  g.RunFor(2);
  for (int i = 0; i < 3; ++i) g.PressKey(engine::Key::M);
  g.RunFor(1);
  const engine::Node& floor = *g.Player()->paymentPoint->Child(1);
  ASSERT_GE(floor.ChildCount(), 6u);
  // A real run round the area's left end, then across the banknotes, as a
  // player sweeps them up.
  ASSERT_TRUE(nursery_test::WalkTo(g, {-10.5f, 0, 19.5f}));
  ASSERT_TRUE(nursery_test::WalkTo(g, {-10.5f, 0, 22.5f}));
  ASSERT_EQ(g.Player()->money, 0);
  // Shot while the sweep goes on, a moment after the first banknote arrives.
  double shootAt = -1;
  while (g.Player()->GetNode().Position().x < -4.4f) {
    g.Steer({1, 0});
    g.Frame();
    if (shootAt < 0 && g.Find("MoneyProduceUI")) shootAt = g.Time() + 0.4;
    if (shootAt > 0 && g.Time() >= shootAt) break;
  }
  ASSERT_GT(shootAt, 0);
  std::vector<const MoneyProduceUI*> labels;
  for (engine::Node* n : g.Player()->worldCanvas->GetNode().Children())
    if (const MoneyProduceUI* ui = n->GetComponent<MoneyProduceUI>()) labels.push_back(ui);
  Shoot("feedback-money-label.png");
  ASSERT_FALSE(labels.empty());
  // One label counts the row (a second may follow once the first has risen).
  std::string amounts;
  for (const MoneyProduceUI* ui : labels) amounts += " +" + std::to_string(ui->Amount());
  EXPECT_LE(labels.size(), 2u) << amounts;
  EXPECT_GE(labels.front()->Amount(), 2) << amounts;
  std::cout << "labels:" << amounts << "\n";
}

// How much darker the floor reads round a figure's feet with the shadows on
// than off: the mean over a few floor points just beside and in front of the
// feet, where the figure itself does not hide the blob.
double FloorDarkening(const engine::Bitmap& on, const engine::Bitmap& off, const engine::Mat4& vp,
                      const engine::Vec3& feet) {
  double sum = 0;
  int n = 0;
  for (const engine::Vec3 d :
       {engine::Vec3(-0.55f, 0, 0), engine::Vec3(0.55f, 0, 0), engine::Vec3(-0.4f, 0, 0.35f),
        engine::Vec3(0.4f, 0, 0.35f), engine::Vec3(0, 0, 0.5f)}) {
    const engine::Vec4 c = vp * engine::Vec4(feet.x + d.x, 0, feet.z + d.z, 1);
    const int x = int((c.x / c.w + 1) * 0.5f * on.Width());
    const int y = int((1 - c.y / c.w) * 0.5f * on.Height());
    if (x < 2 || y < 2 || x >= on.Width() - 2 || y >= on.Height() - 2) continue;
    auto luma = [&](const engine::Bitmap& b) {
      const auto p = b.At(x, y);
      return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    };
    sum += luma(off) - luma(on);
    ++n;
  }
  return n ? sum / n : 0;
}

// A piece of `b` blown up `k` times, to look at the shadows closely.
engine::Bitmap Zoom(const engine::Bitmap& b, int x0, int y0, int w, int h, int k) {
  engine::Bitmap out(w * k, h * k);
  for (int y = 0; y < h * k; ++y)
    for (int x = 0; x < w * k; ++x) out.Set(x, y, b.At(x0 + x / k, y0 + y / k));
  return out;
}

TEST_F(FeedbackPictures, EveryoneWhoMovesCastsASoftShadow) {
  GameWorld& g = MakeStarted(GameWorldOptions().WithStore(SavedData({{"site-seats-b", 1},
                                                                     {"site-playground-a", 1},
                                                                     {"site-seats-c", 1},
                                                                     {"site-playground-b", 1},
                                                                     {"playground-a", 4},
                                                                     {"playground-b", 4}})));
  g.PutCharacter({5, 0, 14});
  g.RunFor(16);  // mothers at the seats, kids on the playground
  // Everyone who walks: the nanny, every mother, every kid.
  std::vector<engine::Node*> movers{&g.Player()->GetNode()};
  std::vector<engine::Node*> todo(g.World().Roots().begin(), g.World().Roots().end());
  while (!todo.empty()) {
    engine::Node* n = todo.back();
    todo.pop_back();
    if (n->Name() == "Mother" || n->Name() == "Kid") movers.push_back(n);
    for (engine::Node* c : n->Children()) todo.push_back(c);
  }
  EXPECT_GE(movers.size(), 1u + 6 + 4);
  for (engine::Node* n : movers) {
    int casters = 0;
    for (const engine::MeshRenderer* r : n->GetComponentsInChildren<engine::MeshRenderer>())
      casters += r->CastsShadow();
    EXPECT_EQ(casters, 1) << n->Name() << ": one blob each, not none and not a pile";
  }
  const engine::Bitmap on = Shoot("feedback-shadows.png");
  std::vector<engine::MeshRenderer*> casters;
  for (engine::Node* root : g.World().Roots())
    for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>())
      if (r->CastsShadow()) casters.push_back(r), r->SetCastShadow(false);
  const engine::Bitmap off = Shoot("feedback-shadows-off.png");
  for (engine::MeshRenderer* r : casters) r->SetCastShadow(true);
  const engine::Camera& cam = *engine::Camera::Main(g.World());
  const engine::Mat4 vp =
      cam.ProjectionMatrix(float(on.Width()) / float(on.Height())) * cam.ViewMatrix();
  // The nanny's blob reads plainly on the floor round her feet.
  const engine::Vec3 nanny = g.Player()->GetNode().Position();
  const double nannyDark = FloorDarkening(on, off, vp, nanny);
  std::cout << "nanny's shadow darkens the floor by " << nannyDark << " of 255\n";
  EXPECT_GT(nannyDark, 5);  // 0 when the blob hides under her skirt
  const engine::Vec4 c = vp * engine::Vec4(nanny, 1);
  const int x = int((c.x / c.w + 1) * 0.5f * on.Width()),
            y = int((1 - c.y / c.w) * 0.5f * on.Height());
  nursery_test::SavePicture(Zoom(on, x - 60, y - 90, 120, 120, 3), "feedback-shadows-zoom.png");
  nursery_test::SavePicture(Zoom(off, x - 60, y - 90, 120, 120, 3),
                            "feedback-shadows-zoom-off.png");
}

}  // namespace
