// The web game's app icons as nursery-icons draws them: the nanny on the
// wall colour, filling the square, and on a maskable icon her head inside
// the circle a phone may cut it to (the middle four fifths).
#include <gtest/gtest.h>

#include <cmath>

#include "app/icons/IconPainter.h"
#include "content/Palette.h"
#include "platform/sdl/OffscreenContext.h"
#include "tests/support/gl/DesktopDriverPins.h"

namespace {

using icons::IconPainter;

constexpr int kSize = 128;

bool IsWall(const engine::Bitmap::Rgba& p) {
  const engine::Vec4 wall = content::Palette::kWall * 255.0f;
  return std::abs(p[0] - wall.x) < 6 && std::abs(p[1] - wall.y) < 6 && std::abs(p[2] - wall.z) < 6;
}

// Her brown hair, lit or in shade (skin, cheeks and the wall are all paler).
bool IsHair(const engine::Bitmap::Rgba& p) {
  return p[0] > p[1] && p[1] > p[2] && p[0] < 200 && p[2] < 100;
}

struct Extent {
  int hair = 0, wall = 0;
  float farthestHair = 0;  // from the centre, in sides of the icon
};

Extent Measure(const engine::Bitmap& b) {
  Extent e;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const engine::Bitmap::Rgba p = b.At(x, y);
      e.wall += IsWall(p) ? 1 : 0;
      if (!IsHair(p)) continue;
      ++e.hair;
      const float dx = (x + 0.5f) / b.Width() - 0.5f, dy = (y + 0.5f) / b.Height() - 0.5f;
      e.farthestHair = std::max(e.farthestHair, std::sqrt(dx * dx + dy * dy));
    }
  return e;
}

class IconPainterTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    engine::PinLoadedLibraries();
  }
  engine::OffscreenContext context_;
};

TEST_F(IconPainterTest, TheNannyOnTheWallColourAndHerHeadInsideTheMaskablesCircle) {
  IconPainter painter;
  ASSERT_EQ(painter.Error(), "");
  const engine::Bitmap full = painter.Paint(kSize, IconPainter::Fit::Full);
  const engine::Bitmap maskable = painter.Paint(kSize, IconPainter::Fit::Maskable);
  ASSERT_EQ(full.Width(), kSize);
  ASSERT_EQ(maskable.Height(), kSize);
  for (const engine::Bitmap* b : {&full, &maskable}) {
    EXPECT_TRUE(IsWall(b->At(0, 0)) && IsWall(b->At(kSize - 1, 0)))
        << "the top corners are the wall";
    EXPECT_EQ(b->At(kSize / 2, kSize / 2)[3], 255) << "icons are opaque";
  }
  const Extent f = Measure(full), m = Measure(maskable);
  const int pixels = kSize * kSize;
  // She fills much of the square, her hair a good part of it.
  EXPECT_LT(f.wall, pixels * 7 / 10);
  EXPECT_GT(f.hair, pixels / 20);
  // Smaller on the maskable one, her head within its safe circle.
  EXPECT_LT(m.hair, f.hair);
  EXPECT_GT(m.hair, f.hair / 2);
  EXPECT_LT(m.farthestHair, 0.4f) << "on the full one " << f.farthestHair << ", hair " << f.hair
                                  << " / " << m.hair;
}

}  // namespace
