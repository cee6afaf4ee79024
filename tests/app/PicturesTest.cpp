// Real frames of the real scene, drawn off screen at the window's size: the
// start screen and the running game, written as PNG files to look at, and
// checked for what a person would see.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/OffscreenContext.h"
#include "platform/desktop/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"
#include "shell/LevelManager.h"
#include "tests/support/gl/DesktopDriverPins.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;

namespace {

class Pictures : public testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    engine::PinLoadedLibraries();
    renderer_ = std::make_unique<engine::GlRenderer>();
    ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
    engine::PngWriter::Install();
    g_.World().SetRenderBackend(renderer_.get());
  }
  void TearDown() override {
    g_.World().SetRenderBackend(nullptr);
    renderer_.reset();
  }
  engine::Bitmap Shoot(const char* file) {
    engine::Camera* cam = engine::Camera::Main(g_.World());
    EXPECT_NE(cam, nullptr);
    if (!cam) return engine::Bitmap(1, 1);
    auto rt = std::make_shared<engine::RenderTexture>(540, 960);
    cam->SetTargetTexture(rt);
    EXPECT_TRUE(cam->Render());
    cam->SetTargetTexture(nullptr);
    // Next to the test program's working directory, to look at.
    const auto dir = std::filesystem::current_path() / "pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(engine::PngWriter::Write(rt->GetBitmap(), (dir / file).string()));
    return rt->GetBitmap();
  }
  // Distinct colours, coarsely: a blank or one-colour frame has very few.
  static int Colours(const engine::Bitmap& b) {
    std::set<int> seen;
    for (int y = 0; y < b.Height(); y += 4)
      for (int x = 0; x < b.Width(); x += 4) {
        const engine::Bitmap::Rgba p = b.At(x, y);
        seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
      }
    return static_cast<int>(seen.size());
  }
  static double Difference(const engine::Bitmap& a, const engine::Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < a.Height(); y += 2)
      for (int x = 0; x < a.Width(); x += 2) {
        const auto p = a.At(x, y), q = b.At(x, y);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
      }
    return sum / (a.Width() * a.Height() / 4.0);
  }

  engine::OffscreenContext context_;
  GameWorld g_;
  std::unique_ptr<engine::GlRenderer> renderer_;
};

TEST_F(Pictures, StartScreenThenTheRunningGame) {
  g_.RunFor(0.5);
  const engine::Bitmap start = Shoot("start-screen.png");
  EXPECT_EQ(start.Width(), 540);
  EXPECT_GT(Colours(start), 40);

  g_.Steer({0.4f, 1});
  g_.RunFor(1.6);
  ASSERT_TRUE(VrellTemplate::LevelManager::instance->isGameActive);
  const engine::Bitmap running = Shoot("running.png");
  EXPECT_GT(Colours(running), 40);
  EXPECT_GT(Difference(start, running), 5);  // the start screen is gone, the view moved
  g_.Release();

  // The whole hall from high above, to check the layout.
  engine::Camera* cam = engine::Camera::Main(g_.World());
  cam->GetNode().GetComponent<VrellTemplate::CameraManager>()->SetEnabled(false);
  cam->GetNode().SetPosition({0, 46, -14});
  cam->GetNode().SetEulerAngles({62, 0, 0});
  g_.Frame();
  const engine::Bitmap hall = Shoot("hall-overview.png");
  EXPECT_GT(Colours(hall), 40);
}

}  // namespace
