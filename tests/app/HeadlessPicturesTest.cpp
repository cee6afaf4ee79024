// A headless fixture world draws its cameras into images with no renderer set
// (the off-screen backend this program installs), as the screenshot tool
// needs, and that drawing leaves the caller's own GL context current.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/headless/NullRenderBackend.h"
#include "platform/render/RenderTexture.h"
#include "platform/sdl/OffscreenContext.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"

using nursery_test::Colours;
using nursery_test::DrawMainCamera;
using nursery_test::GameWorld;

namespace {

TEST(HeadlessPictures, TheFixtureWorldRendersItsCameraWithoutARenderer) {
  ASSERT_TRUE(engine::RenderBackend::HasOffscreenMaker());
  GameWorld g;
  g.RunFor(0.5);
  ASSERT_NE(dynamic_cast<engine::NullRenderBackend*>(g.World().GetRenderBackend()), nullptr);
  auto rt = DrawMainCamera(g, 540, 960);
  if (!rt) GTEST_SKIP() << "no GL context here";
  EXPECT_EQ(rt->RenderCount(), 1);
  const engine::Bitmap& img = rt->GetBitmap();
  EXPECT_GT(Colours(img), 40) << "a blank or flat picture";
  EXPECT_EQ(img.At(270, 480)[3], 255);  // the scene is opaque
  EXPECT_TRUE(nursery_test::SavePicture(img, "headless-start-screen.png"));

  // A second world draws too (its own renderer on the shared context), at
  // another size; the first world's picture is untouched by it.
  const engine::Bitmap first = img;
  {
    GameWorld other;
    other.RunFor(0.2);
    auto small = DrawMainCamera(other, 270, 480);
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
  ASSERT_NE(DrawMainCamera(g, 64, 64), nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), before);
}

}  // namespace
