// The window's picture is resolved from the renderer's multisampled target
// by a shader of its own. It must be the very picture the framebuffer blit
// gives (which the camera pictures still use): same place, same orientation,
// every sample averaged into the edges.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/sdl/OffscreenContext.h"

namespace engine {
namespace {

TEST(WindowResolve, TheWindowGetsTheSamePictureAsTheBlitResolve) {
  OffscreenContext context;  // a 16 x 16 window without multisampling of its own
  if (!context.Ok()) GTEST_SKIP() << "no GL context: " << context.Error();
  GLint windowSamples = 0;
  glGetIntegerv(GL_SAMPLES, &windowSamples);
  ASSERT_EQ(windowSamples, 0);
  auto renderer = std::make_unique<GlRenderer>();
  ASSERT_TRUE(renderer->Ok()) << renderer->Error();
  // As on a GPU: a software rasterizer would take the edge pass at any size.
  renderer->SetEdgeSmoothing(false);
  ASSERT_EQ(renderer->TargetSamples(16, 16), 4);
  {
    Engine world;
    world.SetRenderBackend(renderer.get());
    Node& camNode = world.CreateNode("Camera");
    camNode.SetPosition({0, 3, -4});
    camNode.SetEulerAngles({35, 0, 0});
    Camera& cam = camNode.AddComponent<Camera>(50.0f);
    cam.SetClearColor({0.1f, 0.1f, 0.15f, 1});
    // Slanted edges across a small picture: most pixels are edge pixels.
    Node& box = world.CreateNode("Box");
    box.SetPosition({0.4f, 0.5f, 0});
    box.SetEulerAngles({20, 33, 10});
    box.AddComponent<MeshRenderer>(Mesh::Box(Vec3(1.4f)),
                                   Material::Make("Box", {0.95f, 0.85f, 0.3f, 1}));

    world.Frame(1.0f / 60);  // draws into the window through the main camera
    std::vector<uint8_t> window(16 * 16 * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, window.data());

    auto rt = std::make_shared<RenderTexture>(16, 16);
    cam.SetTargetTexture(rt);
    ASSERT_TRUE(cam.Render());
    cam.SetTargetTexture(nullptr);
    const Bitmap& blit = rt->GetBitmap();

    int differ = 0, edge = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t* w =
            &window[(static_cast<size_t>(15 - y) * 16 + x) * 4];  // rows from the bottom
        const auto b = blit.At(x, y);
        for (int k = 0; k < 3; ++k) differ += std::abs(int(w[k]) - int(b[k])) > 2;
        // Neither the background nor the lit box: a blend of samples.
        if (w[2] > 60 && w[0] < 200) ++edge;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(edge, 0);
    world.SetRenderBackend(nullptr);
  }
}

}  // namespace
}  // namespace engine
