// Where every instance of an instanced draw costs a draw of its own
// (SwiftShader), the opaque instances are placed on the CPU and drawn as one
// mesh in two draws: the picture is the instanced one (turned, stretched and
// tinted copies, flat faces and curved ones, a mesh drawn once).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdl/OffscreenContext.h"

namespace engine {
namespace {

constexpr int kW = 240, kH = 320;

TEST(PlacedCopies, DrawTheInstancedPicture) {
  OffscreenContext context;
  if (!context.Ok()) GTEST_SKIP() << "no GL context: " << context.Error();
  GlRenderer renderer;
  ASSERT_TRUE(renderer.Ok()) << renderer.Error();
  Engine world;
  Node& cam = world.CreateNode("Camera");
  cam.SetPosition({0, 9, -7});
  cam.SetEulerAngles({50, 0, 0});
  Camera& camera = cam.AddComponent<Camera>(50.0f);
  world.CreateNode("Sun").AddComponent<Light>().GetNode().SetEulerAngles({50, 30, 0});
  // Boxes (flat), rounded boxes and spheres (both kinds of triangle), each
  // mesh many times over, turned and stretched unevenly; one cylinder alone.
  const Mesh::Ptr shapes[] = {Mesh::Box(Vec3(0.6f)), Mesh::RoundedBox(Vec3(0.7f), 0.15f),
                              Mesh::Sphere(0.4f)};
  const Vec4 tints[] = {{0.95f, 0.6f, 0.65f, 1}, {0.6f, 0.8f, 0.95f, 1}, {0.98f, 0.85f, 0.5f, 1}};
  for (int i = 0; i < 24; ++i) {
    Node& n = world.CreateNode("Copy");
    n.SetPosition({(i % 6) * 1.1f - 2.8f, 0.4f, (i / 6) * 1.2f - 1});
    n.SetEulerAngles({i * 23.0f, i * 41.0f, i * 7.0f});
    n.SetLocalScale({1 + (i % 3) * 0.4f, 1 - (i % 4) * 0.15f, 1 + (i % 5) * 0.2f});
    n.AddComponent<MeshRenderer>(shapes[i % 3], Material::Make("Tint", tints[(i / 3) % 3]));
  }
  world.CreateNode("Alone")
      .AddComponent<MeshRenderer>(Mesh::Cylinder(0.3f, 0.8f),
                                  Material::Make("Alone", {0.65f, 0.9f, 0.7f, 1}))
      .GetNode()
      .SetPosition({2.5f, 0.4f, 3.5f});
  OffscreenTarget target;
  ASSERT_TRUE(target.Ensure(kW, kH, 0));
  auto draw = [&](const GlRenderer::Rasterizer& r, Bitmap& out) {
    renderer.SetRasterizer(r);
    renderer.SetEdgeSmoothing(false);  // the meshes alone
    renderer.DrawFrame(world, &camera, target);
    target.Read(out);
    return renderer.LastStats();
  };
  GlRenderer::Rasterizer instancing, swiftShader;
  swiftShader.software = swiftShader.shadesBeforeDepthTest = true;
  Bitmap instanced, placed;
  const GlRenderer::Stats a = draw(instancing, instanced);
  const GlRenderer::Stats b = draw(swiftShader, placed);
  EXPECT_EQ(a.placed, 0);
  EXPECT_EQ(b.placed, 25);
  EXPECT_EQ(a.triangles, b.triangles);
  EXPECT_EQ(b.drawCalls, 2) << "the flat triangles and the rest";
  EXPECT_GE(a.drawCalls, 5) << "a draw for each part of each mesh";
  // The same pixels, but for the last bit a transform rounds otherwise.
  int apart = 0, shaded = 0;
  const auto& p = instanced.Pixels();
  const auto& q = placed.Pixels();
  ASSERT_EQ(p.size(), q.size());
  for (size_t i = 0; i + 3 < p.size(); i += 4) {
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(p[i + c]) - int(q[i + c])));
    apart += most > 2;
    shaded += p[i] != instanced.Pixels()[0] || p[i + 1] != instanced.Pixels()[1];
  }
  EXPECT_GT(shaded, kW * kH / 8) << "the copies fill a good part of the picture";
  EXPECT_LE(apart, kW * kH / 1000) << apart << " pixels differ";
}

}  // namespace
}  // namespace engine
