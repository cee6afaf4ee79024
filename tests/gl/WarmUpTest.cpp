// Warming a software rasterizer's shader code up on contexts of its own
// before the first frame: every part of the frame gets drawn, and a renderer
// that warmed up draws its frames as one that did not.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlWarmUp.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Vignette.h"
#include "platform/sdl/OffscreenContext.h"

namespace engine {
namespace {

bool SoftwareRasterizer() {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name && std::strstr(name, "llvmpipe");
}

class WarmUp : public testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    if (!SoftwareRasterizer()) GTEST_SKIP() << "warms up software rasterizers only";
  }
  OffscreenContext context_;
};

TEST_F(WarmUp, EveryPartIsDrawnOnContextsOfItsOwn) {
  GlWarmUp warm(540, 960, Mesh::Box());
  warm.Wait();
  EXPECT_EQ(warm.PartsDrawn(), 6);
}

// Without the cache nothing it compiles reaches the game's context: it does
// not start, so the first frame does not wait for it.
TEST_F(WarmUp, StaysOffWhenMesaKeepsNoShaderCache) {
  for (const char* off : {"true", "1", "YES"}) {
    setenv("MESA_SHADER_CACHE_DISABLE", off, 1);
    GlWarmUp warm(540, 960, Mesh::Box());
    warm.Wait();
    EXPECT_EQ(warm.PartsDrawn(), 0) << off;
  }
  unsetenv("MESA_SHADER_CACHE_DISABLE");
}

// A small scene with every part of a frame: opaque and see-through meshes,
// a blob shadow, the vignette.
Bitmap Shoot(GlRenderer& renderer, bool smoothEdges) {
  renderer.SetEdgeSmoothing(smoothEdges);
  Engine world;
  world.SetRenderBackend(&renderer);
  Node& camNode = world.CreateNode("Camera");
  camNode.SetPosition({0, 3, -4});
  camNode.SetEulerAngles({35, 0, 0});
  Camera& cam = camNode.AddComponent<Camera>(50.0f);
  cam.SetClearColor({0.6f, 0.8f, 0.95f, 1});
  cam.GetNode().AddComponent<PostProcessVolume>().Profile()->Add<Vignette>().SetIntensity(0.4f);
  Node& floor = world.CreateNode("Floor");
  floor.AddComponent<MeshRenderer>(Mesh::Box({8, 0.2f, 8}),
                                   Material::Make("Floor", {0.9f, 0.85f, 0.8f, 1}));
  Node& box = world.CreateNode("Box");
  box.SetPosition({-0.8f, 0.6f, 0});
  box.SetEulerAngles({0, 30, 0});
  box.AddComponent<MeshRenderer>(Mesh::Box(), Material::Make("Box", {0.9f, 0.4f, 0.5f, 1}))
      .SetCastShadow(true);
  Node& glass = world.CreateNode("Glass");
  glass.SetPosition({0.8f, 0.6f, 0});
  glass
      .AddComponent<MeshRenderer>(Mesh::Sphere(), Material::Make("Glass", {0.3f, 0.6f, 0.9f, 0.5f}))
      .SetCastShadow(true);
  auto rt = std::make_shared<RenderTexture>(96, 160);
  cam.SetTargetTexture(rt);
  EXPECT_TRUE(cam.Render());
  cam.SetTargetTexture(nullptr);
  world.SetRenderBackend(nullptr);
  return rt->GetBitmap();
}

// Smoothed by the edge pass (the software default) and multisampled.
class WarmedRenderer : public WarmUp, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(EdgePass, WarmedRenderer, testing::Bool());

TEST_P(WarmedRenderer, DrawsAsOneThatDidNotWarmUp) {
  GlRenderer fresh;
  ASSERT_TRUE(fresh.Ok()) << fresh.Error();
  const Bitmap expected = Shoot(fresh, GetParam());

  GlRenderer warmed;
  ASSERT_TRUE(warmed.Ok()) << warmed.Error();
  warmed.SetEdgeSmoothing(GetParam());
  const Mesh::Ptr mesh = Mesh::Box();
  for (auto part : {GlRenderer::WarmPart::Opaque, GlRenderer::WarmPart::SeeThrough,
                    GlRenderer::WarmPart::Ui, GlRenderer::WarmPart::Window,
                    GlRenderer::WarmPart::WindowSmoothing, GlRenderer::WarmPart::WindowUi})
    warmed.WarmUp(part, 540, 960, *mesh);
  const Bitmap got = Shoot(warmed, GetParam());

  ASSERT_EQ(got.Width(), expected.Width());
  ASSERT_EQ(got.Height(), expected.Height());
  int differ = 0;
  for (int y = 0; y < got.Height(); ++y)
    for (int x = 0; x < got.Width(); ++x)
      for (int k = 0; k < 4; ++k)
        if (std::abs(got.At(x, y)[k] - expected.At(x, y)[k]) > 1) ++differ;
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace engine
