// The scene camera's post-process volume, set through the post-process
// helpers, as a person sees it: the vignette darkens the corners, the depth of
// field softens the far end of the hall and keeps the character sharp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/DepthOfField.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderTexture.h"
#include "shell/PostProcessUtils.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;
using VrellUtils::PostProcess::PostProcessUtils;

namespace {

class PostProcessPictures : public testing::Test {
 protected:
  GameWorld g;
  engine::Camera* cam = nullptr;
  void SetUp() override {
    g.RunFor(0.6);
    cam = engine::Camera::Main(g.World());
    ASSERT_NE(cam, nullptr);
    if (!Shoot(nullptr).Width()) GTEST_SKIP() << "nothing here draws camera pictures";
  }
  engine::Bitmap Shoot(const char* file) {
    auto rt = std::make_shared<engine::RenderTexture>(540, 960);
    cam->SetTargetTexture(rt);
    const bool drawn = cam->Render();
    cam->SetTargetTexture(nullptr);
    if (!drawn) return engine::Bitmap();
    if (file) nursery_test::SavePicture(rt->GetBitmap(), file);
    return rt->GetBitmap();
  }
  // Mean brightness of a box of pixels.
  static double Brightness(const engine::Bitmap& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto p = b.At(x, y);
        sum += p[0] + p[1] + p[2];
      }
    return sum / (3.0 * (x1 - x0) * (y1 - y0));
  }
  // Mean step between neighbouring pixels in rows y0..y1: edges make it big.
  static double Sharpness(const engine::Bitmap& b, int y0, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 1; x < b.Width(); ++x, ++n) {
        const auto p = b.At(x, y), q = b.At(x - 1, y);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
      }
    return sum / n;
  }
  static double Difference(const engine::Bitmap& a, const engine::Bitmap& b, int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < a.Width(); ++x) {
        const auto p = a.At(x, y), q = b.At(x, y);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
      }
    return sum / (a.Width() * (y1 - y0));
  }
};

TEST_F(PostProcessPictures, VignetteDarkensTheCorners) {
  PostProcessUtils::SetVignette(*cam, 0);
  const engine::Bitmap plain = Shoot(nullptr);
  PostProcessUtils::SetVignette(*cam, 0.8f);
  const engine::Bitmap dark = Shoot("post-vignette.png");
  EXPECT_LT(Brightness(dark, 0, 860, 60, 960), Brightness(plain, 0, 860, 60, 960) - 20);
  // The middle keeps its colours.
  EXPECT_NEAR(Brightness(dark, 240, 430, 300, 530), Brightness(plain, 240, 430, 300, 530), 2);
}

TEST_F(PostProcessPictures, DepthOfFieldSoftensTheFarEndOnly) {
  engine::PostProcessVolume& v = *engine::PostProcessVolume::For(*cam);
  engine::DepthOfField& dof = *v.Profile()->Get<engine::DepthOfField>();
  EXPECT_FALSE(dof.IsActive());  // the scene leaves it off while playing
  const engine::Bitmap sharp = Shoot("post-no-depth-of-field.png");
  dof.SetActive(true);
  const engine::Bitmap soft = Shoot("post-depth-of-field.png");
  // The far end of the hall (the top of the picture) loses its edges...
  EXPECT_LT(Sharpness(soft, 0, 120), Sharpness(sharp, 0, 120) * 0.95);
  EXPECT_GT(Difference(soft, sharp, 0, 120), 2.0);
  // ...the character, at the focus distance, keeps hers.
  EXPECT_LT(Difference(soft, sharp, 380, 470), 1.0);
  // Focused on the far end instead, the top is sharp again.
  PostProcessUtils::SetDepthOfField(*cam, 28);
  const engine::Bitmap far = Shoot(nullptr);
  EXPECT_GT(Sharpness(far, 0, 120), Sharpness(soft, 0, 120));
}

}  // namespace
