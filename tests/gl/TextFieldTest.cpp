// Text drawn from the atlas's distance fields, in real frames: big letters
// keep edges a pixel wide however far they are magnified, small ones carry
// as much ink as the font itself draws at their size, and an outline is as
// wide as asked, from the field or (wider than its margin) from copies. The
// field itself is checked headless against a shape whose distances are known.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/gl/DistanceField.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlUiPainter.h"
#include "platform/gl/TextAtlas.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/gl/GlEngineTest.h"

namespace engine {
namespace {

constexpr int kW = 720, kH = 400;

class TextField : public nursery_test::GlEngineTest {
 protected:
  void SetUp() override {
    GlEngineTest::SetUp();
    if (Stopped()) return;
    world_.GetInput().SetWindowSize({kW, kH});
    Node& n = world_.CreateNode("Camera");
    camera_ = &n.AddComponent<Camera>(50.0f);
  }

  GlUiPainter& Ui() { return renderer_->Ui(); }
  static GlUiPainter::Corners Box(float x0, float y0, float x1, float y1) {
    return {Vec3(x0, y1, 0), Vec3(x0, y0, 0), Vec3(x1, y0, 0), Vec3(x1, y1, 0)};
  }
  // `text` in white on black, its block's top left at (x, y).
  Bitmap WhiteOnBlack(const std::string& text, float size, float x = 20, float y = 20) {
    Ui().DrawShape(GlUiPainter::Layer::Screen, Box(0, 0, kW, kH), Vec4(0, 0, 0, 1),
                   GlUiPainter::Shape::Rect);
    Ui().DrawText(GlUiPainter::Layer::Screen, Box(x, y, kW, kH), text, size, 0, 0, Vec4(1));
    return Shoot();
  }
  Bitmap Shoot() { return GlEngineTest::Shoot(*camera_, kW, kH); }

  Camera* camera_ = nullptr;
};

float Grey(const Bitmap& b, int x, int y) {
  return static_cast<float>(b.At(x, y)[1]) / 255.0f;
}

// Along the rows [y0, y1), the mean number of pixels between black and
// white where the grey crosses from one to the other.
float MeanEdgeWidth(const Bitmap& b, int y0, int y1) {
  int between = 0, edges = 0;
  for (int y = y0; y < y1; ++y) {
    int run = 0, last = -1;  // last: 0 black, 1 white
    for (int x = 0; x < b.Width(); ++x) {
      const float g = Grey(b, x, y);
      const int side = g < 0.1f ? 0 : g > 0.9f ? 1 : -1;
      if (side < 0) {
        ++run;
        continue;
      }
      if (last >= 0 && side != last) {
        between += run;
        ++edges;
      }
      last = side;
      run = 0;
    }
  }
  return edges ? static_cast<float>(between) / static_cast<float>(edges) : 1e9f;
}

TEST_F(TextField, BigLettersKeepEdgesAPixelWideAtAnySize) {
  // The sizes big text takes on a phone: 1.5 to 5 times the atlas's own.
  for (float size : {96.0f, 160.0f, 224.0f, 320.0f}) {
    SCOPED_TRACE(size);
    const Bitmap b = WhiteOnBlack("IHL", size);
    // The rows through the letters' middles, clear of their tops and feet.
    const float width = MeanEdgeWidth(b, 20 + int(size * 0.45f), 20 + int(size * 0.75f));
    EXPECT_LE(width, 1.5f);
  }
}

TEST_F(TextField, SmallTextInksAsMuchAsTheFontDrawsAtItsSize) {
  const std::string word = "HAMBURGEFONTSIV";
  std::unique_ptr<GlyphSource> font = GlyphSource::Make();
  ASSERT_TRUE(font && font->HasText());
  // From the smallest the HUD draws; the font's own hinting at these sizes
  // differs from the field by a few percent.
  for (int size : {16, 24, 40}) {
    SCOPED_TRACE(size);
    float drawn = 0;
    const Bitmap b = WhiteOnBlack(word, static_cast<float>(size));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) drawn += Grey(b, x, y);
    float own = 0;
    for (char c : word) {
      GlyphPicture p;
      ASSERT_TRUE(font->TextGlyph(static_cast<uint32_t>(c), size, p));
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
          own += p.rgba[static_cast<size_t>(y) * p.pitch + x * 4 + 3] / 255.0f;
    }
    ASSERT_GT(own, 0);
    EXPECT_NEAR(drawn / own, 1.0f, 0.12f) << drawn << " against the font's " << own;
  }
}

TEST_F(TextField, AnOutlineIsAsWideAsAsked) {
  // A label's outline from the field, and one wider than its margin.
  for (float em : {0.08f, 0.25f}) {
    SCOPED_TRACE(em);
    Canvas& canvas = Canvas::CreateScreen(world_, "Canvas");
    canvas.referenceResolution = {kW, kH};
    RectTransform& r = RectTransform::CreateChild(canvas.GetNode(), "Label");
    r.Set({0, 1}, {0, 1}, {0, 1}, {40, -40}, {600, 300});
    Text& t = r.GetNode().AddComponent<Text>();
    t.text = "I";
    t.fontSize = 200;
    t.alignment = TextAlignment::UpperLeft;
    t.color = Vec4(0, 1, 0, 1);
    t.outlineColor = Vec4(1, 0, 0, 1);
    t.outlineWidth = t.fontSize * em;
    t.shadowColor.w = 0;
    const float asked = t.outlineWidth;
    world_.GetUi().Layout();
    const Bitmap b = Shoot();
    canvas.GetNode().Destroy();
    world_.Frame(0);
    // On the row through the letter's middle: red, green, red.
    const int y = 40 + 110;
    int red = 0, green = 0;
    for (int x = 0; x < kW; ++x) {
      const auto p = b.At(x, y);
      if (p[0] > 128 && p[1] < 128) ++red;
      if (p[1] > 128 && p[0] < 128) ++green;
    }
    EXPECT_GT(green, 20);
    // Two sides of the stem; copies set round a circle leave it a little thinner.
    EXPECT_NEAR(red / 2.0f, asked, 2.0f + asked * 0.1f);
  }
}

// A disk of radius 100 pixels drawn at 4 times the field's size: each texel
// holds its distance to the circle of radius 25, to a tenth of a texel where
// it lies within the spread, and the margin is all outside.
TEST(DistanceFieldOfADisk, HoldsEachTexelsDistanceToTheEdge) {
  GlyphPicture big;
  big.width = big.height = 240;
  big.pitch = big.width * 4;
  big.advance = 240;
  big.offsetX = 8;
  big.rgba.assign(static_cast<size_t>(big.pitch) * big.height, 255);
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) {
      const float d = std::hypot(x + 0.5f - 120, y + 0.5f - 120);
      big.rgba[static_cast<size_t>(y) * big.pitch + x * 4 + 3] = d < 100 ? 255 : 0;
    }
  constexpr int kDown = 4, kSpread = 6;
  const GlyphPicture f = DistanceField::FromCoverage(big, kDown, kSpread);
  ASSERT_EQ(f.width, 60 + 2 * kSpread);
  ASSERT_EQ(f.height, 60 + 2 * kSpread);
  EXPECT_FLOAT_EQ(f.advance, 60);
  EXPECT_FLOAT_EQ(f.offsetX, 2 - kSpread);
  float worst = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const float a = f.rgba[static_cast<size_t>(y) * f.pitch + x * 4 + 3] / 255.0f;
      const float got = (a - 0.5f) * 2 * kSpread;
      const float want = 25 - std::hypot(x + 0.5f - kSpread - 30, y + 0.5f - kSpread - 30);
      if (std::abs(want) < kSpread - 0.5f) worst = std::max(worst, std::abs(got - want));
      if (x == 0 || y == 0) {
        EXPECT_LT(a, 0.02f) << x << "," << y;
      }
    }
  EXPECT_LT(worst, 0.15f);
}

}  // namespace
}  // namespace engine
