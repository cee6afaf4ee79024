// The game's big text at a phone's full size (1080 x 1920): the wallet's
// figure and the "FULL" sign over a full stack, written with close-ups
// (each pixel drawn 4 x 4) to look at their edges, which must come out as
// sharp as the letters of the small text beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Walking.h"

using engine::Bitmap;
using engine::Vec2;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// The part [x0, x0 + w) x [y0, y0 + h) of `b`, each pixel drawn `zoom` times as wide and high.
Bitmap CloseUp(const Bitmap& b, int x0, int y0, int w, int h, int zoom) {
  Bitmap out(w * zoom, h * zoom);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.Set(x, y, b.At(x0 + x / zoom, y0 + y / zoom));
  return out;
}

// How many pixels, along the rows of a part of `b`, the red of the sign's
// letters takes to give way to its white outline: the mean run of pixels
// between the two, per edge crossed. A picture of coverage magnified blurs
// over several; a distance field's edge is a pixel or two.
float RedEdgeWidth(const Bitmap& b, int x0, int y0, int w, int h) {
  // 0 at the outline's white, 1 at the letters' red, by the green channel.
  auto redness = [&](int x, int y) {
    const auto p = b.At(x, y);
    return std::clamp((255.0f - p[1]) / (255.0f - 77.0f), 0.0f, 1.5f);
  };
  int between = 0, edges = 0;
  for (int y = y0; y < y0 + h; ++y) {
    int run = 0;
    bool fromRed = false, fromWhite = false;
    for (int x = x0; x < x0 + w; ++x) {
      const auto p = b.At(x, y);
      const bool whiteish = p[0] > 235 && p[1] > 235 && p[2] > 235;
      const float r = redness(x, y);
      if (r > 0.9f && p[0] > 200) {
        if (fromWhite && run < 12) {
          between += run;
          ++edges;
        }
        fromRed = true;
        fromWhite = false;
        run = 0;
      } else if (whiteish) {
        if (fromRed && run < 12) {
          between += run;
          ++edges;
        }
        fromWhite = true;
        fromRed = false;
        run = 0;
      } else {
        ++run;
      }
    }
  }
  return edges ? static_cast<float>(between) / static_cast<float>(edges) : 99.0f;
}

class TextPictures : public nursery_test::OwnWorldPictureTest {};

TEST_F(TextPictures, BigTextHasSharpEdgesOnAPhoneScreen) {
  GameWorld& g = MakeStarted(GameWorldOptions().WithStore(
      SavedData({{"money", 2503}, {"tutorial-sample", 1}, {"isTutorialShown", 1}})));
  PlayerManager& pm = *g.Player();
  ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, "MilkMachine")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity(); }, 30));
  ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::kOffPads));
  g.RunFor(1);
  const Bitmap b = nursery_test::ShootPicture(g, "text-phone.png", kWidth, kHeight);

  // The wallet's figure, at the top.
  engine::Node& wallet = NeedNode(g, "Wallet");
  g.World().GetInput().SetWindowSize({float(kWidth), float(kHeight)});
  g.World().GetUi().Layout();
  Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec2& c : wallet.GetComponent<engine::RectTransform>()->ScreenCorners()) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  ASSERT_GT(hi.x - lo.x, 10);
  const int wx = std::max(0, int(lo.x)), wy = std::max(0, int(lo.y));
  const int ww = std::min(kWidth - wx, int(hi.x - lo.x)),
            wh = std::min(kHeight - wy, int(hi.y - lo.y));
  EXPECT_TRUE(nursery_test::SavePicture(CloseUp(b, wx + ww / 3, wy, ww / 3, wh, 4),
                                        "text-phone-wallet-close.png"));

  // The sign over the stack.
  engine::Node* sign = NeedNode(g, "FullSign").Child(0);
  ASSERT_TRUE(sign && sign->ActiveInHierarchy());
  const engine::Camera& cam = *engine::Camera::Main(g.World());
  const engine::Vec4 clip = cam.ProjectionMatrix(float(kWidth) / float(kHeight)) *
                            cam.ViewMatrix() * engine::Vec4(sign->Position(), 1);
  const Vec2 at((clip.x / clip.w * 0.5f + 0.5f) * kWidth,
                (0.5f - clip.y / clip.w * 0.5f) * kHeight);
  const int sx = std::clamp(int(at.x) - 180, 0, kWidth - 360);
  const int sy = std::clamp(int(at.y) - 60, 0, kHeight - 120);
  EXPECT_TRUE(
      nursery_test::SavePicture(CloseUp(b, sx, sy, 180, 120, 4), "text-phone-full-close.png"));
  // Its coverage picture magnified took 1.6 pixels here.
  EXPECT_LE(RedEdgeWidth(b, sx, sy, 360, 120), 1.35f);
}

}  // namespace
