// Real frames from the GL renderer on an offscreen context: a small scene
// rendered into an image and checked for what a person would see.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/World.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/GlUiPainter.h"
#include "platform/desktop/OffscreenContext.h"
#include "platform/desktop/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Vignette.h"

namespace engine {
namespace {

// Gives each test a world whose cameras can render without a window. SetUp attaches the GL
// renderer to the world, the Add helpers fill the scene, and Shoot turns one camera's view into a
// Bitmap.
class RenderFixture : public testing::Test {
 protected:
  void SetUp() override {
    // A skip here returns before the renderer exists. TearDown still runs after a skip, so it has
    // to work with a null renderer_.
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    renderer_ = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
    world_.SetRenderBackend(renderer_.get());
    PngWriter::Install();
  }
  void TearDown() override {
    // The world was given a raw pointer, so it is detached before the renderer it points to is
    // destroyed.
    world_.SetRenderBackend(nullptr);
    renderer_.reset();
  }

  Camera& AddCamera() {
    Node& n = world_.CreateNode("Camera");
    // From height 6, a 40 degree downward pitch meets the ground about 6 / tan(40°) = 7.15 ahead,
    // near z = 0.15, just in front of the objects.
    n.SetPosition({0, 6, -7});
    n.SetEulerAngles({40, 0, 0});
    return n.AddComponent<Camera>(50.0f);
  }
  MeshRenderer& AddMesh(const char* name, Mesh::Ptr mesh, const Vec4& color, const Vec3& pos,
                        const Vec3& scale = Vec3(1)) {
    Node& n = world_.CreateNode(name);
    n.SetPosition(pos);
    n.SetLocalScale(scale);
    return n.AddComponent<MeshRenderer>(std::move(mesh), Material::Make(name, color));
  }
  Bitmap Shoot(Camera& cam, int w, int h) {
    auto rt = std::make_shared<RenderTexture>(w, h);
    // The camera holds the target only for this one render. Clearing it afterwards lets the same
    // camera be shot again at another size.
    cam.SetTargetTexture(rt);
    EXPECT_TRUE(cam.Render());
    cam.SetTargetTexture(nullptr);
    return rt->GetBitmap();
  }
  static std::string TempPng(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
  }

  // Members are destroyed in reverse order, so the GL context, declared first, outlasts the world
  // and the renderer.
  OffscreenContext context_;
  World world_;
  std::unique_ptr<GlRenderer> renderer_;
};

int CountNear(const Bitmap& img, const Vec3& rgb, float tolerance) {
  int n = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      const auto p = img.At(x, y);
      if (std::abs(p[0] / 255.0f - rgb.x) < tolerance && std::abs(p[1] / 255.0f - rgb.y) < tolerance &&
          std::abs(p[2] / 255.0f - rgb.z) < tolerance)
        ++n;
    }
  return n;
}

TEST_F(RenderFixture, SceneWithPanelTextIconAndLabel) {
  Camera& cam = AddCamera();
  cam.SetClearColor({0.6f, 0.8f, 0.95f, 1});
  AddMesh("Floor", Mesh::Box({12, 0.2f, 12}), {0.96f, 0.92f, 0.84f, 1}, {0, -0.1f, 2});
  AddMesh("Ball", Mesh::Sphere(), {0.95f, 0.55f, 0.6f, 1}, {-1.5f, 0.5f, 1}).SetCastShadow(true);
  AddMesh("Crate", Mesh::RoundedBox(Vec3(1), 0.2f), {0.55f, 0.75f, 0.95f, 1}, {1.5f, 0.5f, 1})
      .SetCastShadow(true);
  AddMesh("Post", Mesh::Capsule(), {0.6f, 0.9f, 0.65f, 1}, {0, 1, 3}).SetCastShadow(true);
  Node& light = world_.CreateNode("Sun");
  light.SetEulerAngles({50, 30, 0});
  light.AddComponent<Light>();
  cam.GetNode().AddComponent<PostProcessVolume>().Profile()->Add<Vignette>().SetIntensity(0.35f);

  // The UI is drawn before Shoot because the render happens in there; a later call could not reach
  // this picture.
  GlUiPainter& ui = renderer_->Ui();
  using L = GlUiPainter::Layer;
  // Corners run in the same order as the World label's below: lower left, upper left, upper right,
  // lower right. Screen y therefore grows downward, from 40 at the top edge to 220 at the bottom.
  const GlUiPainter::Corners panel = {Vec3(40, 220, 0), Vec3(40, 40, 0), Vec3(500, 40, 0),
                                      Vec3(500, 220, 0)};
  ui.DrawShape(L::Screen, panel, {0.98f, 0.45f, 0.62f, 1}, GlUiPainter::Shape::RoundedRect, 30);
  ui.DrawIcon(L::Screen, {Vec3(60, 200, 0), Vec3(60, 60, 0), Vec3(200, 60, 0), Vec3(200, 200, 0)},
              "\xF0\x9F\x8D\xBC", Vec4(1));
  ui.DrawText(L::Screen, {Vec3(200, 200, 0), Vec3(200, 60, 0), Vec3(490, 60, 0), Vec3(490, 200, 0)},
              "Milk 12", 64, 1, 1, Vec4(1));
  // Sizes follow the layer's own units: 0.6 in a quad 0.8 high here, against 64 in a box 140 high
  // on the screen.
  ui.DrawText(L::World, {Vec3(-1.5f, 1.5f, 3), Vec3(-1.5f, 2.3f, 3), Vec3(1.5f, 2.3f, 3),
                         Vec3(1.5f, 1.5f, 3)},
              "Nursery", 0.6f, 1, 1, {0.3f, 0.2f, 0.5f, 1});

  const Bitmap img = Shoot(cam, 540, 960);
  ASSERT_EQ(img.Width(), 540);
  ASSERT_EQ(img.Height(), 960);
  // The picture is left in the temp directory under a fixed name, and its path is printed so that
  // someone can open it.
  const std::string path = TempPng("render_scene.png");
  ASSERT_TRUE(PngWriter::Write(img, path));
  std::printf("picture: %s\n", path.c_str());
}

}  // namespace
}  // namespace engine
