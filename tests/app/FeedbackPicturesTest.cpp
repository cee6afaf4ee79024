// Real frames of the feedback looks, written as PNG files to look at: the
// sparkle over a site just built and round the nanny after a purchase, the
// "FULL" sign over a full stack, and banknotes bobbing on the payment area.
#include <gtest/gtest.h>

#include "player/FullSign.h"
#include "player/PlayerManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Walking.h"

using nursery_test::Difference;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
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
  g.PutCharacter(g.Find("site-seats-b")->Position() + engine::Vec3(0, 0, -2.5f));
  g.RunFor(2);
  const engine::Bitmap before = Shoot("feedback-site-before.png");
  g.PutCharacter(g.Find("site-seats-b")->Position());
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
  g.Click(*g.Find("StackAmount")->FindChild("BuyButton"));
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

}  // namespace
