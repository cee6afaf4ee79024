// The UI atlas works its smaller mip levels out itself, over each added
// picture only. Checked against a plain 2x2 box chain over the whole texture,
// and against what the GL texture holds wherever a sampler can reach.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/desktop/GlAtlasTexture.h"
#include "platform/desktop/OffscreenContext.h"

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

  // The reference: level 0 as kept, boxed down level by level.
  std::vector<std::vector<uint8_t>> ref(GlAtlasTexture::kLevels);
  ref[0].assign(atlas_->Texel(0, 0, 0), atlas_->Texel(0, 0, 0) + size_t(kSize) * kSize * 4);
  for (int l = 1; l < GlAtlasTexture::kLevels; ++l) {
    const int s = kSize >> l;
    ref[l].resize(size_t(s) * s * 4);
    const auto& up = ref[l - 1];
    for (int y = 0; y < s; ++y)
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
    const int s = kSize >> l;
    std::vector<uint8_t> gpu(size_t(s) * s * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, gpu.data());
    int wrong = 0, kept = 0;
    for (const auto& r : pics) {
      // Every texel a linear filter can reach for this picture at this level.
      const int x0 = std::max(int(r.uvMin.x * s) - 1, 0), y0 = std::max(int(r.uvMin.y * s) - 1, 0);
      const int x1 = std::min(int(std::ceil(r.uvMax.x * s)) + 1, s);
      const int y1 = std::min(int(std::ceil(r.uvMax.y * s)) + 1, s);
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

}  // namespace
}  // namespace engine
