// Real frames of the supply side of the hall, written as PNG files to look at:
// the nanny carrying a full mixed stack beside a half-empty oven (from the
// follow camera, and close up), and items flying into the waste bin.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"
#include "supplies/SupplyMachine.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Walking.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::PadOf;
using nursery_test::SavedData;
using nursery_test::WalkTo;

namespace {

class SuppliesPictures : public nursery_test::OwnWorldPictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The largest stack, collected at the fastest speed.
    Make(GameWorldOptions().WithStore(
             SavedData({{"stackAmountLevel", 5}, {"stackCollectSpeedLevel", 5}})))
        .Frames(2);
  }
  // Pixels near a colour, counted on a coarse grid.
  static int Near(const engine::Bitmap& b, int r, int g, int bl, int tolerance) {
    int n = 0;
    for (int y = 0; y < b.Height(); y += 2)
      for (int x = 0; x < b.Width(); x += 2) {
        const auto p = b.At(x, y);
        if (std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - bl) < tolerance) ++n;
      }
    return n;
  }
  // Stands on a machine's pad until the stack holds `n`.
  void FillTo(const char* machine, int32_t n) {
    ASSERT_TRUE(WalkTo(*g_, PadOf(*g_, machine)));
    ASSERT_TRUE(g_->RunUntil([&] { return g_->Player()->stackedAmount >= n; }, 20));
  }
};

TEST_F(SuppliesPictures, AFullMixedStackBesideAHalfEmptyOven) {
  GameWorld& g = *g_;
  FillTo("MilkMachine", 4);
  g.RunFor(0.3);  // the bar halfway to the next bottle
  const engine::Bitmap collecting = Shoot("supplies-collecting.png");
  SupplyMachine& dispenser = NeedOn<SupplyMachine>(g, "MilkMachine");
  EXPECT_GT(dispenser.collectSlider->fillAmount, 0.4f);
  EXPECT_LT(dispenser.collectSlider->fillAmount, 0.8f);
  FillTo("MilkMachine", 8);
  ASSERT_TRUE(WalkTo(g, nursery_test::kOffPads));
  const engine::Bitmap before = Shoot("supplies-before-oven.png");
  FillTo("CookieMachine", 18);
  g.RunFor(0.6);  // the last one settles
  PlayerManager& p = *g.Player();
  ASSERT_EQ(p.stackedAmount, 18);
  ASSERT_EQ(p.collectedCookies.size(), 10u);
  SupplyMachine& oven = NeedOn<SupplyMachine>(g, "CookieMachine");
  EXPECT_LE(oven.producedAmount, 12);
  // Her carried row, seen as the player sees it, the oven beside her.
  ASSERT_TRUE(WalkTo(g, {1.6f, 0, 0.9f}));
  g.RunFor(1.5);
  const engine::Bitmap full = Shoot("supplies-full-stack.png");

  // Close up, from her front left, to read the items.
  engine::Camera* cam = engine::Camera::Main(g.World());
  cam->GetNode().GetComponent<VrellTemplate::CameraManager>()->SetEnabled(false);
  const engine::Vec3 at = p.GetNode().Position();
  cam->GetNode().SetPosition(at + engine::Vec3(-2.6f, 2.6f, 2.2f));
  cam->GetNode().LookAt(at + engine::Vec3(0, 1.4f, 0));
  g.Frame();
  Shoot("supplies-stack-close.png");
  // The bar is gone with her off the pads.
  EXPECT_GT(Near(collecting, 89, 148, 235, 60), Near(before, 89, 148, 235, 60));
  (void)full;
}

TEST_F(SuppliesPictures, ItemsFlyingIntoTheBin) {
  GameWorld& g = *g_;
  FillTo("CookieMachine", 3);
  ASSERT_TRUE(WalkTo(g, nursery_test::kOffPads));
  FillTo("MilkMachine", 6);
  ASSERT_TRUE(WalkTo(g, {0, 0, -0.5f}));
  ASSERT_TRUE(WalkTo(g, {9, 0, -0.8f}));
  ASSERT_TRUE(WalkTo(g, PadOf(g, "WasteBin"), 0.3f));
  g.RunFor(0.3);
  Shoot("supplies-bin.png");
  g.RunFor(2);
  EXPECT_EQ(g.Player()->stackedAmount, 0);
}

}  // namespace
