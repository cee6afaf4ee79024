// GlEngineTest: the fixture of the tests that draw real frames: an offscreen
// GL context, the GL renderer and an engine drawing through it. A machine
// without GL skips the test rather than failing it. A fixture that sets up
// more calls GlEngineTest::SetUp() first and stops if it skipped or failed.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/sdl/OffscreenContext.h"

namespace nursery_test {

class GlEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    renderer_ = std::make_unique<engine::GlRenderer>();
    ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
    world_.SetRenderBackend(renderer_.get());
  }
  void TearDown() override {
    world_.SetRenderBackend(nullptr);
    renderer_.reset();
  }
  // True when the base's SetUp skipped or failed: the rest must not run.
  bool Stopped() const { return IsSkipped() || HasFatalFailure(); }

  // What `camera` sees in a w x h picture.
  static engine::Bitmap Shoot(engine::Camera& camera, int w, int h) {
    auto rt = std::make_shared<engine::RenderTexture>(w, h);
    camera.SetTargetTexture(rt);
    EXPECT_TRUE(camera.Render());
    camera.SetTargetTexture(nullptr);
    return rt->GetBitmap();
  }

  engine::OffscreenContext context_;  // first made, last gone: the renderer needs it
  engine::Engine world_;
  std::unique_ptr<engine::GlRenderer> renderer_;
};

}  // namespace nursery_test
