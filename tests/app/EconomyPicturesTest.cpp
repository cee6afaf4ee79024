// Real frames of the money side of the hall, written as PNG files to look at:
// banknotes lying on the payment area with a "+1" rising, a building site half
// paid with banknotes in the air, and the seat pair it unlocks, built.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "economy/BuildingSite.h"
#include "economy/Money.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/OffscreenContext.h"
#include "platform/desktop/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Text3D.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/gl/DesktopDriverPins.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

class EconomyPictures : public testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    engine::PinLoadedLibraries();
    renderer_ = std::make_unique<engine::GlRenderer>();
    ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
    engine::PngWriter::Install();
  }
  void TearDown() override {
    if (g_) g_->World().SetRenderBackend(nullptr);
    g_.reset();
    renderer_.reset();
  }
  GameWorld& Start(int32_t money) {
    g_ = std::make_unique<GameWorld>(GameWorldOptions().WithStore(SavedData({{"money", money}})));
    g_->World().SetRenderBackend(renderer_.get());
    // A short drag starts the game, so the start screen is out of the way.
    g_->Steer({0, -1});
    g_->Frames(3);
    g_->Release();
    return *g_;
  }
  engine::Bitmap Shoot(const char* file) {
    engine::Camera* cam = engine::Camera::Main(g_->World());
    EXPECT_NE(cam, nullptr);
    if (!cam) return engine::Bitmap(1, 1);
    auto rt = std::make_shared<engine::RenderTexture>(540, 960);
    cam->SetTargetTexture(rt);
    EXPECT_TRUE(cam->Render());
    cam->SetTargetTexture(nullptr);
    const auto dir = std::filesystem::current_path() / "pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(engine::PngWriter::Write(rt->GetBitmap(), (dir / file).string()));
    return rt->GetBitmap();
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
  static double Difference(const engine::Bitmap& a, const engine::Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < a.Height(); y += 2)
      for (int x = 0; x < a.Width(); x += 2) {
        const auto p = a.At(x, y), q = b.At(x, y);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
      }
    return sum / (a.Width() * a.Height() / 4.0);
  }
  // Lets the follow camera settle on the nanny.
  void Settle() { g_->RunFor(2); }

  engine::OffscreenContext context_;
  std::unique_ptr<engine::GlRenderer> renderer_;
  std::unique_ptr<GameWorld> g_;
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
  auto* site = g.Find("site-seats-b")->GetComponent<BuildingSite>();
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

}  // namespace
