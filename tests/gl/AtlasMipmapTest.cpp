// The UI atlas works its smaller mip levels out itself, over each added
// picture only. Checked against a plain 2x2 box chain over the whole texture,
// and against what the GL texture holds wherever a sampler can reach, also
// after the atlas has grown.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/gl/GlAtlasTexture.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/sdl/OffscreenContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

constexpr int kSize = GlAtlasTexture::kSize;

class AtlasMipmap : public testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    atlas_ = std::make_unique<GlAtlasTexture>();
  }
  void TearDown() override { atlas_.reset(); }

  // A picture of random straight-alpha pixels (seeded).
  GlAtlasTexture::Region AddNoise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (auto& p : px) p = static_cast<uint8_t>(rng());
    GlAtlasTexture::Region r;
    EXPECT_TRUE(atlas_->Add(w, h, px.data(), w * 4, r));
    return r;
  }

  OffscreenContext context_;
  std::unique_ptr<GlAtlasTexture> atlas_;
};

TEST_F(AtlasMipmap, SmallerLevelsAreTheBoxChainAndTheTextureHoldsThem) {
  // Odd sizes and odd places, side by side and on a second shelf, and a
  // picture added after the atlas was drawn with (bound) once.
  std::vector<GlAtlasTexture::Region> pics = {atlas_->White()};
  pics.push_back(AddNoise(13, 7, 1));
  pics.push_back(AddNoise(1, 1, 2));
  pics.push_back(AddNoise(37, 29, 3));
  atlas_->Bind();
  pics.push_back(AddNoise(kSize - 200, 5, 4));  // does not fit the first shelf
  pics.push_back(AddNoise(9, 40, 5));
  // Every width up to the coarsest level's 16 texels, so the pictures' edges
  // fall on every place within a texel of every level.
  for (int w = 1; w <= 17; ++w) pics.push_back(AddNoise(w, 1 + w % 5, 10 + w));
  // Too high for the atlas as it starts: it grows, keeping what it holds,
  // and takes more after that.
  pics.push_back(AddNoise(11, GlAtlasTexture::kFirstHeight, 30));
  ASSERT_GT(atlas_->Height(), GlAtlasTexture::kFirstHeight);
  pics.push_back(AddNoise(23, 3, 31));
  const int height = atlas_->Height();

  // The reference: level 0 as kept, boxed down level by level.
  std::vector<std::vector<uint8_t>> ref(GlAtlasTexture::kLevels);
  ref[0].assign(atlas_->Texel(0, 0, 0), atlas_->Texel(0, 0, 0) + size_t(kSize) * height * 4);
  for (int l = 1; l < GlAtlasTexture::kLevels; ++l) {
    const int s = kSize >> l, rows = height >> l;
    ref[l].resize(size_t(s) * rows * 4);
    const auto& up = ref[l - 1];
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < s; ++x)
        for (int k = 0; k < 4; ++k) {
          auto at = [&](int ux, int uy) { return up[(size_t(uy) * s * 2 + ux) * 4 + k]; };
          ref[l][(size_t(y) * s + x) * 4 + k] =
              static_cast<uint8_t>((at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                    at(2 * x + 1, 2 * y + 1) + 2) /
                                   4);
        }
  }

  atlas_->Bind();
  for (int l = 0; l < GlAtlasTexture::kLevels; ++l) {
    SCOPED_TRACE(l);
    const int s = kSize >> l, rows = height >> l;
    GLint texRows = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_HEIGHT, &texRows);
    ASSERT_EQ(texRows, rows);
    std::vector<uint8_t> gpu(size_t(s) * rows * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, gpu.data());
    int wrong = 0, kept = 0;
    for (const auto& r : pics) {
      // Every texel a linear filter can reach for this picture at this level.
      // (Regions are in the space of the whole height: s texels high.)
      const int x0 = std::max(int(r.uvMin.x * s) - 1, 0), y0 = std::max(int(r.uvMin.y * s) - 1, 0);
      const int x1 = std::min(int(std::ceil(r.uvMax.x * s)) + 1, s);
      const int y1 = std::min(int(std::ceil(r.uvMax.y * s)) + 1, rows);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          for (int k = 0; k < 4; ++k) {
            const size_t i = (size_t(y) * s + x) * 4 + k;
            wrong += gpu[i] != ref[l][i];
            kept += atlas_->Texel(l, x, y)[k] != ref[l][i];
          }
    }
    EXPECT_EQ(kept, 0) << "the kept level is not the box chain";
    EXPECT_EQ(wrong, 0) << "the texture does not hold the level";
  }
}

// Text baked before the atlas grew reads the same after: its regions still
// point at its glyphs.
TEST(AtlasGrowth, TextLooksTheSameAfterTheAtlasGrew) {
  OffscreenContext context;
  if (!context.Ok()) GTEST_SKIP() << "no GL context: " << context.Error();
  GlRenderer renderer;
  ASSERT_TRUE(renderer.Ok()) << renderer.Error();
  Engine world;
  world.SetRenderBackend(&renderer);
  world.GetInput().SetWindowSize({320, 180});
  Camera& cam = world.CreateNode("Camera").AddComponent<Camera>(50.0f);
  cam.SetClearColor({0.2f, 0.3f, 0.4f, 1});
  Canvas& hud = Canvas::CreateScreen(world, "Hud");
  RectTransform& rt = RectTransform::CreateChild(hud.GetNode(), "Label");
  rt.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 500});
  auto& label = rt.GetNode().AddComponent<Text>();
  label.text = "Milk 12";
  label.fontSize = 260;
  world.GetUi().Layout();
  auto shoot = [&] {
    auto target = std::make_shared<RenderTexture>(320, 180);
    cam.SetTargetTexture(target);
    EXPECT_TRUE(cam.Render());
    cam.SetTargetTexture(nullptr);
    return target->GetBitmap();
  };
  const Bitmap before = shoot();
  GlAtlasTexture& atlas = renderer.Ui().Atlas();
  const int height = atlas.Height();
  std::vector<uint8_t> tall(size_t(4) * height * 4, 200);
  GlAtlasTexture::Region r;
  ASSERT_TRUE(atlas.Add(4, height, tall.data(), 16, r));
  ASSERT_GT(atlas.Height(), height);
  const Bitmap after = shoot();

  int differ = 0, text = 0;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x) {
      text += before.At(x, y)[0] > 200;  // the white letters over the blue
      for (int k = 0; k < 3; ++k) differ += std::abs(after.At(x, y)[k] - before.At(x, y)[k]) > 1;
    }
  EXPECT_GT(text, 200);
  EXPECT_EQ(differ, 0);
  world.SetRenderBackend(nullptr);
}

}  // namespace
}  // namespace engine
