// Camera pictures and PNG files without the desktop backend: encoding works
// headless, and a world with nothing to draw with says so and leaves the
// image alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/Engine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/NullRenderBackend.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {

Bitmap Decode(const std::vector<uint8_t>& png) {
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  if (!px) return {};
  Bitmap out(w, h);
  std::copy(px, px + static_cast<size_t>(w) * h * 4, out.Pixels().begin());
  stbi_image_free(px);
  return out;
}

TEST(RenderPicture, PngRoundTripsEveryPixelHeadless) {
  // Odd size, alpha and row order all show up in a mismatch.
  Bitmap img(3, 2);
  img.Set(0, 0, {255, 0, 0, 255});
  img.Set(2, 0, {0, 255, 0, 128});
  img.Set(1, 1, {10, 20, 30, 0});
  const Bitmap back = Decode(img.EncodeToPng());
  ASSERT_EQ(back.Width(), 3);
  ASSERT_EQ(back.Height(), 2);
  EXPECT_EQ(back.Pixels(), img.Pixels());

  const auto path = std::filesystem::temp_directory_path() / "nursery-render-picture.png";
  std::filesystem::remove(path);
  {
    std::ofstream old(path);
    old << "an older, longer file that must be replaced, not overwritten in part";
  }
  ASSERT_TRUE(img.WritePng(path.string()));
  std::ifstream f(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), {}};
  EXPECT_EQ(Decode(bytes).Pixels(), img.Pixels());
  std::filesystem::remove(path);

  EXPECT_TRUE(Bitmap().EncodeToPng().empty());
  EXPECT_FALSE(img.WritePng("/nonexistent-folder/x.png"));
}

TEST(RenderPicture, WithoutABackendRenderSaysNoAndKeepsTheImage) {
  ASSERT_FALSE(RenderBackend::HasOffscreenMaker());  // no GL in this program
  Engine world;
  Camera& cam = world.CreateNode("cam").AddComponent<Camera>();
  EXPECT_FALSE(cam.Render());  // no target
  auto rt = std::make_shared<RenderTexture>(4, 4);
  rt->GetBitmap().Set(1, 1, {1, 2, 3, 4});
  cam.SetTargetTexture(rt);
  EXPECT_FALSE(cam.Render());
  EXPECT_EQ(rt->RenderCount(), 0);
  EXPECT_EQ(rt->GetBitmap().At(1, 1), (Bitmap::Rgba{1, 2, 3, 4}));
}

// Every frame ends with one render, after the frame's own steps; headless
// that is the null renderer, which comes back when a real one is taken away.
TEST(RenderPicture, AnEngineRendersOncePerFrameAfterTheFrame) {
  struct Watcher : RenderBackend {
    int frames = 0, inFrame = 0;
    void Render(World& w) override {
      ++frames;
      inFrame += w.InFrame();
    }
  } watcher;
  Engine world;
  HeadlessRunner run(world);
  auto* null = dynamic_cast<NullRenderBackend*>(world.GetRenderBackend());
  ASSERT_NE(null, nullptr);
  run.Frames(2);
  EXPECT_EQ(null->Frames(), 2);
  world.SetRenderBackend(&watcher);
  run.Frames(3);
  EXPECT_EQ(watcher.frames, 3);
  EXPECT_EQ(watcher.inFrame, 0);
  world.SetRenderBackend(nullptr);
  EXPECT_EQ(world.GetRenderBackend(), null);
  run.Frame();
  EXPECT_EQ(null->Frames(), 3);
}

}  // namespace
