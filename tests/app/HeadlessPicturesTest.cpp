// A headless fixture world draws its cameras into images with no renderer set
// (the off-screen backend this program installs), as the screenshot tool
// needs, and that drawing leaves the caller's own GL context current.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/OffscreenContext.h"
#include "platform/headless/NullRenderBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;

namespace {

int Colours(const engine::Bitmap& b) {
  std::set<int> seen;
  for (int y = 0; y < b.Height(); y += 4)
    for (int x = 0; x < b.Width(); x += 4) {
      const engine::Bitmap::Rgba p = b.At(x, y);
      seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
  return static_cast<int>(seen.size());
}

engine::RenderTexture::Ptr Shoot(GameWorld& g, int w, int h) {
  engine::Camera* cam = engine::Camera::Main(g.World());
  if (!cam) return nullptr;
  auto rt = std::make_shared<engine::RenderTexture>(w, h);
  cam->SetTargetTexture(rt);
  const bool drawn = cam->Render();
  cam->SetTargetTexture(nullptr);
  return drawn ? rt : nullptr;
}

TEST(HeadlessPictures, TheFixtureWorldRendersItsCameraWithoutARenderer) {
  ASSERT_TRUE(engine::RenderBackend::HasOffscreenMaker());
  GameWorld g;
  g.RunFor(0.5);
  ASSERT_NE(dynamic_cast<engine::NullRenderBackend*>(g.World().GetRenderBackend()), nullptr);
  auto rt = Shoot(g, 540, 960);
  if (!rt) GTEST_SKIP() << "no GL context here";
  EXPECT_EQ(rt->RenderCount(), 1);
  const engine::Bitmap& img = rt->GetBitmap();
  EXPECT_GT(Colours(img), 40) << "a blank or flat picture";
  EXPECT_EQ(img.At(270, 480)[3], 255);  // the scene is opaque
  const auto dir = std::filesystem::current_path() / "pictures";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(img.WritePng((dir / "headless-start-screen.png").string()));

  // A second world draws too (its own renderer on the shared context), at
  // another size; the first world's picture is untouched by it.
  const engine::Bitmap first = img;
  {
    GameWorld other;
    other.RunFor(0.2);
    auto small = Shoot(other, 270, 480);
    ASSERT_NE(small, nullptr);
    EXPECT_GT(Colours(small->GetBitmap()), 20);
  }
  EXPECT_EQ(rt->GetBitmap().Pixels(), first.Pixels());
}

TEST(HeadlessPictures, DrawingAPictureLeavesTheCallersContextCurrent) {
  engine::OffscreenContext mine;
  if (!mine.Ok()) GTEST_SKIP() << mine.Error();
  mine.MakeCurrent();
  const SDL_GLContext before = SDL_GL_GetCurrentContext();
  GameWorld g;
  g.Frame();
  ASSERT_NE(Shoot(g, 64, 64), nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), before);
}

}  // namespace
