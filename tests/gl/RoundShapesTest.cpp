// Round shapes on the screen are drawn only where they may colour a pixel
// (a circle without its square's corners, a ring without its middle): the
// picture is the one the whole square draws, a level of 255 at most apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlUiPainter.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "tests/support/gl/GlEngineTest.h"

namespace engine {
namespace {

constexpr int kW = 400, kH = 300;

class RoundShapes : public nursery_test::GlEngineTest {
 protected:
  void SetUp() override {
    GlEngineTest::SetUp();
    if (Stopped()) return;
    world_.GetInput().SetWindowSize({kW, kH});
    camera_ = &world_.CreateNode("Camera").AddComponent<Camera>(50.0f);
    camera_->SetClearColor({0.1f, 0.15f, 0.2f, 1});
  }
  Bitmap Shoot() { return GlEngineTest::Shoot(*camera_, kW, kH); }

  Camera* camera_ = nullptr;
};

TEST_F(RoundShapes, DrawTheirWholeSquaresPicture) {
  struct Case {
    GlUiPainter::Shape shape;
    float x0, y0, x1, y1;  // window pixels
    float thickness;
  };
  using S = GlUiPainter::Shape;
  const Case cases[] = {
      {S::Ring, 110, 60, 290, 240, 16},   // the joystick's
      {S::Ring, 20, 40, 380, 200, 6},     // wide and thin: an ellipse
      {S::Ring, 150, 100, 250, 200, 44},  // a hole of a few pixels
      {S::Ring, 300, 200, 500, 400, 12},  // half off the window
      {S::Circle, 165, 115, 235, 185, 0}, {S::Circle, 40, 20, 380, 120, 0},
      {S::Circle, 190, 140, 202, 152, 0},  // too small to cut
  };
  // A full radial fill covers the square as the plain shape once did.
  GlUiPainter::Fill whole;
  whole.method = GlUiPainter::Fill::Radial;
  const Vec4 color(0.95f, 0.9f, 1, 0.6f);
  for (const Case& c : cases) {
    const GlUiPainter::Corners box = {Vec3(c.x0, c.y1, 0), Vec3(c.x0, c.y0, 0), Vec3(c.x1, c.y0, 0),
                                      Vec3(c.x1, c.y1, 0)};
    renderer_->Ui().DrawShape(GlUiPainter::Layer::Screen, box, color, c.shape, 0, c.thickness);
    const Bitmap cut = Shoot();
    renderer_->Ui().DrawShape(GlUiPainter::Layer::Screen, box, color, c.shape, 0, c.thickness,
                              whole);
    const Bitmap square = Shoot();
    int drawn = 0, apart = 0, most = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int k = 0; k < 3; ++k) {
          const int d = std::abs(cut.At(x, y)[k] - square.At(x, y)[k]);
          drawn += k == 0 && square.At(x, y)[0] > 100;
          apart += d > 1;
          most = std::max(most, d);
        }
    EXPECT_GT(drawn, 20) << "the shape at " << c.x0 << "," << c.y0 << " shows";
    EXPECT_EQ(apart, 0) << "shape at " << c.x0 << "," << c.y0 << ": " << most << " levels apart";
  }
}

}  // namespace
}  // namespace engine
