// Real frames of the money side of the hall, written as PNG files to look at:
// banknotes lying on the payment area with a "+1" rising, a building site half
// paid with banknotes in the air, and the seat pair it unlocks, built.
#include <gtest/gtest.h>

#include "economy/BuildingSite.h"
#include "economy/Money.h"
#include "platform/ui/Text3D.h"
#include "player/PlayerManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using nursery_test::Difference;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

class EconomyPictures : public nursery_test::OwnWorldPictureTest {
 protected:
  GameWorld& Start(int32_t money) {
    return MakeStarted(GameWorldOptions().WithStore(SavedData({{"money", money}})));
  }
  // Pixels close to the banknotes' green: many where banknotes are in view.
  static int Greenish(const engine::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); y += 2)
      for (int x = 0; x < b.Width(); x += 2) {
        const auto p = b.At(x, y);
        if (p[1] > p[0] + 40 && p[1] > p[2] + 40) ++n;
      }
    return n;
  }
  // Lets the follow camera settle on the nanny.
  void Settle() { g_->RunFor(2); }
};

TEST_F(EconomyPictures, BanknotesOnThePaymentAreaAndAPlusOneRising) {
  GameWorld& g = Start(0);
  g.PutCharacter({-7, 0, 20.2f});
  Settle();
  const engine::Bitmap empty = Shoot("payment-area-empty.png");
  for (int i = 0; i < 3; ++i) g.PressKey(engine::Key::M);
  g.RunFor(0.6);
  const engine::Bitmap lying = Shoot("payment-area-banknotes.png");
  EXPECT_GT(Greenish(lying), Greenish(empty) + 50);
  // She steps onto the near row: the banknotes shrink into her, "+1"s rise.
  g.PutCharacter({-7.6f, 0, 22.2f});
  g.RunFor(0.5);
  Shoot("payment-area-collecting.png");
  EXPECT_GT(g.Player()->money, 0);
}

TEST_F(EconomyPictures, ASiteHalfPaidWithBanknotesInTheAirThenTheSeatsBuilt) {
  GameWorld& g = Start(0);
  g.PutCharacter({-4, 0, 13});  // beside the pad, to show it whole
  Settle();
  const engine::Bitmap before = Shoot("site-open.png");
  // On the far edge of the pad, so the banknotes fly toward the camera to its middle.
  g.PutCharacter({-6, 0, 15.9f});
  Settle();
  const engine::Bitmap standing = Shoot("site-standing.png");
  g.Player()->ChangeMoneyAmount(5);  // the waiting routine sends them on
  g.RunFor(0.65);
  const engine::Bitmap flying = Shoot("site-half-paid.png");
  EXPECT_GT(Greenish(flying), Greenish(standing) + 20);  // banknotes in the air
  g.RunFor(1);
  auto* site = &NeedOn<BuildingSite>(g, "site-seats-b");
  EXPECT_EQ(site->placedMoney, 5);
  EXPECT_EQ(site->moneyText->text, "5");
  g.Player()->ChangeMoneyAmount(5);
  g.RunFor(1.6);
  g.PutCharacter({-4, 0, 13});
  g.RunFor(1);
  ASSERT_EQ(g.Find("site-seats-b"), nullptr);
  const engine::Bitmap built = Shoot("site-built-seats.png");
  EXPECT_GT(Difference(before, built), 3);
}

TEST_F(EconomyPictures, ABuiltPlaygroundWithItsUpgradePad) {
  MakeStarted(GameWorldOptions().WithStore(SavedData({{"site-playground-a", 1}, {"money", 12}})));
  g_->PutCharacter({5, 0, 8});
  Settle();
  ASSERT_NE(g_->Find("upgrade-playground-a"), nullptr);
  EXPECT_TRUE(NeedNode(*g_, "upgrade-playground-a").ActiveInHierarchy());
  const engine::Bitmap open = Shoot("upgrade-pad-open.png");
  g_->PutCharacter(NeedNode(*g_, "upgrade-playground-a").Position() + engine::Vec3(0, 0, 0.9f));
  g_->RunFor(2);
  const engine::Bitmap paid = Shoot("upgrade-pad-part-paid.png");
  EXPECT_EQ(NeedOn<BuildingSite>(*g_, "upgrade-playground-a").moneyText->text, "18");
  EXPECT_GT(Difference(open, paid), 1);
}

}  // namespace
