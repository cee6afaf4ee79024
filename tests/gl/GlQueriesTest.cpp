// A frame of the game asks GL nothing: no query, no error check, no
// read-back. In a browser each one waits for the GPU process, and two a
// frame cost most of the main thread. What the renderer needs it learns at
// the first frame and again after a resize; every other frame counts 0, on
// both ways to a window: the edge pass and a multisampled target resolved.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gl/GlRenderer.h"
#include "platform/sdl/OffscreenContext.h"
#include "tests/support/GameWorld.h"
#include "tests/support/gl/DesktopDriverPins.h"
#include "tests/support/gl/GlQueryCounter.h"

namespace nursery_test {
namespace {

struct Smoothing {
  const char* name;
  bool edgePass;
};
void PrintTo(const Smoothing& s, std::ostream* os) {
  *os << s.name;
}

class GlQueries : public testing::TestWithParam<Smoothing> {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    engine::PinLoadedLibraries();
    renderer_ = std::make_unique<engine::GlRenderer>();
    ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
    renderer_->SetEdgeSmoothing(GetParam().edgePass);
    renderer_->SetScreenSize(270, 480);
    g_.World().SetRenderBackend(renderer_.get());
  }
  void TearDown() override {
    g_.World().SetRenderBackend(nullptr);
    renderer_.reset();
  }

  engine::OffscreenContext context_;
  std::unique_ptr<engine::GlRenderer> renderer_;
  GameWorld g_;
};

TEST_P(GlQueries, NoneAfterTheFirstFrameNorAfterAResize) {
  GlQueryCounter counter;
  g_.Frame();
  counter.Reset();
  // The start screen, then a run across the hall with its depth of field.
  g_.Frames(10);
  EXPECT_EQ(counter.Count(), 0) << "start screen: " << counter.Calls();
  counter.Reset();
  g_.Steer({0.3f, -1});
  g_.Frames(40);
  g_.Release();
  g_.Frames(10);
  EXPECT_EQ(counter.Count(), 0) << "playing: " << counter.Calls();
  // A new size is learnt at its first frame, and only then.
  renderer_->SetScreenSize(300, 520);
  g_.Frame();
  counter.Reset();
  g_.Frames(10);
  EXPECT_EQ(counter.Count(), 0) << "after a resize: " << counter.Calls();
}

INSTANTIATE_TEST_SUITE_P(Windows, GlQueries,
                         testing::Values(Smoothing{"EdgePass", true},
                                         Smoothing{"Multisampled", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nursery_test
