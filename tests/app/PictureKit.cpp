/*
 * Draws a game world's main camera into off-screen bitmaps, saves them as PNG files and measures
 * them. The fixtures build on one renderer made in PictureTest::SetUp, which a world only borrows
 * through a raw pointer, so their teardowns detach it before the renderer goes. Shoot passes
 * through ShootPicture to SavePicture, and the bitmap returned can go to Colours or Difference.
 */
#include "tests/app/PictureKit.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/render/Camera.h"
#include "tests/support/gl/DesktopDriverPins.h"

namespace nursery_test {

glm::vec2 OnScreen(GameWorld& g, const engine::Vec3& p, const WindowSize& size) {
  const engine::Camera& cam = *engine::Camera::Main(g.World());
  const engine::Vec4 clip = cam.ProjectionMatrix(float(size.width) / float(size.height)) *
                            cam.ViewMatrix() * engine::Vec4(p, 1);
  // Dividing by w gives -1 to 1 on both axes, with y up; the next line flips y for pixels. In a
  // 390 x 844 window (0, 0) lands at (195, 422) and y = 1 at row 0. The point must lie in front of
  // the camera.
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * size.width, (0.5f - ndc.y * 0.5f) * size.height};
}

void PictureTest::SetUp() {
  if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
  engine::PinLoadedLibraries();
  renderer_ = std::make_unique<engine::GlRenderer>();
  ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
}

void TextPictureTest::SetUp() {
  PictureTest::SetUp();
  // A skip or failed assertion in the base SetUp returns only from that function, so it has to be
  // checked here before using GL.
  if (IsSkipped() || HasFatalFailure()) return;
  atlas_ = std::make_unique<engine::GlAtlasTexture>();
  glyphs_ = engine::GlyphSource::Make();
  text_ = std::make_unique<engine::TextAtlas>(*atlas_, glyphs_.get());
  ASSERT_TRUE(text_->Ok());
}

void TextPictureTest::TearDown() {
  // The atlas was built on the other two, so it goes first.
  text_.reset();
  glyphs_.reset();
  atlas_.reset();
  PictureTest::TearDown();
}

void WorldPictureTest::SetUp() {
  PictureTest::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  g_.World().SetRenderBackend(renderer_.get());
}

void WorldPictureTest::TearDown() {
  // g_ is a fixture member and outlives this call, while the base TearDown destroys the renderer.
  g_.World().SetRenderBackend(nullptr);
  PictureTest::TearDown();
}

engine::Bitmap WorldPictureTest::Shoot(const std::string& file) {
  return ShootPicture(g_, file);
}

void OwnWorldPictureTest::TearDown() {
  if (g_) g_->World().SetRenderBackend(nullptr);
  g_.reset();
  PictureTest::TearDown();
}

GameWorld& OwnWorldPictureTest::Make(GameWorldOptions options) {
  // The new world is built before the old one is destroyed; references from an earlier Make end
  // here.
  if (g_) g_->World().SetRenderBackend(nullptr);
  g_ = std::make_unique<GameWorld>(std::move(options));
  g_->World().SetRenderBackend(renderer_.get());
  return *g_;
}

GameWorld& OwnWorldPictureTest::MakeStarted(GameWorldOptions options) {
  Make(std::move(options));
  StartWithADrag(*g_);
  return *g_;
}

engine::Bitmap OwnWorldPictureTest::Shoot(const std::string& file) {
  return ShootPicture(*g_, file);
}

engine::RenderTexture::Ptr DrawMainCamera(GameWorld& g, int width, int height) {
  engine::Camera* cam = engine::Camera::Main(g.World());
  if (!cam) return nullptr;
  auto rt = std::make_shared<engine::RenderTexture>(width, height);
  cam->SetTargetTexture(rt);
  const bool drawn = cam->Render();
  // Reset even after a failed draw, so the camera doesn't keep the picture as its target.
  cam->SetTargetTexture(nullptr);
  return drawn ? rt : nullptr;
}

bool SavePicture(const engine::Bitmap& b, const std::string& file) {
  // Next to the test program's working directory, to look at.
  const auto dir = std::filesystem::current_path() / "pictures";
  std::filesystem::create_directories(dir);
  return b.WritePng((dir / file).string());
}

engine::Bitmap ShootPicture(GameWorld& g, const std::string& file, int width, int height) {
  engine::Camera* cam = engine::Camera::Main(g.World());
  EXPECT_NE(cam, nullptr);
  // EXPECT_NE records the failure but carries on, so the null camera needs its own way out.
  if (!cam) return engine::Bitmap(1, 1);
  auto rt = std::make_shared<engine::RenderTexture>(width, height);
  cam->SetTargetTexture(rt);
  EXPECT_TRUE(cam->Render());
  cam->SetTargetTexture(nullptr);
  EXPECT_TRUE(SavePicture(rt->GetBitmap(), file)) << file;
  return rt->GetBitmap();
}

void StartWithADrag(GameWorld& g) {
  g.Steer({0, -1});
  g.Frames(3);
  g.Release();
}

int Colours(const engine::Bitmap& b) {
  std::set<int> seen;
  for (int y = 0; y < b.Height(); y += 4)
    for (int x = 0; x < b.Width(); x += 4) {
      const engine::Bitmap::Rgba p = b.At(x, y);
      // Four bits per channel make one key: (255, 128, 7) becomes 0xF80. Near shades merge, so
      // slight noise adds few colours.
      seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
  return static_cast<int>(seen.size());
}

double Difference(const engine::Bitmap& a, const engine::Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); y += 2)
    for (int x = 0; x < a.Width(); x += 2) {
      const auto p = a.At(x, y), q = b.At(x, y);
      for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
    }
  // Every second column and row is sampled, a quarter of the pixels: 129600 for 540 x 960. Channel
  // differences are summed, so 10 off in each gives 30.
  return sum / (a.Width() * a.Height() / 4.0);
}

}  // namespace nursery_test
