// What the picture tests share: a fixture base with an off-screen GL context
// and renderer of its own, the main camera drawn into a picture, the picture
// written next to the test program (build/<preset>/pictures/) to look at, and
// coarse measures of what a person would see in it.
#pragma once

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <ostream>
#include <string>

#include "platform/gl/GlAtlasTexture.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlyphSource.h"
#include "platform/gl/TextAtlas.h"
#include "platform/render/Bitmap.h"
#include "platform/render/RenderTexture.h"
#include "platform/sdl/OffscreenContext.h"
#include "tests/support/GameWorld.h"

namespace nursery_test {

// A window a picture test is drawn in; tests and failures print its name.
struct WindowSize {
  const char* name;
  int width, height;
};
inline void PrintTo(const WindowSize& s, std::ostream* os) {
  *os << s.name;
}

// A rectangle in screen pixels, grown point by point from empty.
struct ScreenBox {
  glm::vec2 min{1e9f}, max{-1e9f};
  bool Empty() const { return min.x > max.x; }
  void Add(glm::vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // Overlapping by more than `slack` pixels each way.
  bool Overlaps(const ScreenBox& o, float slack = 0) const {
    return min.x + slack < o.max.x && o.min.x + slack < max.x && min.y + slack < o.max.y &&
           o.min.y + slack < max.y;
  }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  bool Holds(glm::vec2 p) const { return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y; }
};
inline std::ostream& operator<<(std::ostream& os, const ScreenBox& b) {
  return os << "(" << b.min.x << "," << b.min.y << ")-(" << b.max.x << "," << b.max.y << ")";
}

// Where a world point shows in a window of `size` through the main camera
// (pixels, origin top left).
glm::vec2 OnScreen(GameWorld& g, const engine::Vec3& p, const WindowSize& size);

// Skips the test where no GL context can be made; a derived SetUp calls this
// first and returns when IsSkipped() or HasFatalFailure().
class PictureTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { renderer_.reset(); }

  engine::OffscreenContext context_;
  std::unique_ptr<engine::GlRenderer> renderer_;
};

// A picture test that also lays text out as the renderer does (text_), to
// find where a label's letters fall in the picture.
class TextPictureTest : public PictureTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<engine::GlAtlasTexture> atlas_;
  std::unique_ptr<engine::GlyphSource> glyphs_;
  std::unique_ptr<engine::TextAtlas> text_;
};

// A picture test on one fixture world, drawn by the test's own renderer.
class WorldPictureTest : public PictureTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  engine::Bitmap Shoot(const std::string& file);

  GameWorld g_;
};

// A picture test that makes its fixture world itself, on saved data of its
// choosing; the world lets go of the renderer before either dies.
class OwnWorldPictureTest : public PictureTest {
 protected:
  void TearDown() override;
  // A fresh world on `options`, drawn by this test's renderer.
  GameWorld& Make(GameWorldOptions options);
  // Make, then a short drag starts the game.
  GameWorld& MakeStarted(GameWorldOptions options);
  engine::Bitmap Shoot(const std::string& file);

  std::unique_ptr<GameWorld> g_;
};

// Draws the main camera of `g` into a `width` x `height` picture; nullptr
// when there is no main camera or nothing here can draw.
engine::RenderTexture::Ptr DrawMainCamera(GameWorld& g, int width, int height);

// Writes `b` as pictures/<file> beside the working directory; false on failure.
bool SavePicture(const engine::Bitmap& b, const std::string& file);

// Draws the main camera, expecting it to draw, and saves the picture as `file`.
// A 1 x 1 picture where there is no main camera.
engine::Bitmap ShootPicture(GameWorld& g, const std::string& file, int width = 540,
                            int height = 960);

// A short drag starts the game, so the start screen is out of the way.
void StartWithADrag(GameWorld& g);

// Distinct colours, coarsely: a blank or one-colour frame has very few.
int Colours(const engine::Bitmap& b);

// Mean difference per channel between two pictures of one size, sampled.
double Difference(const engine::Bitmap& a, const engine::Bitmap& b);

}  // namespace nursery_test
