// Real frames from the GL renderer on an offscreen context: a small scene
// rendered into an image and checked for what a person would see.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlUiPainter.h"
#include "platform/render/Camera.h"
#include "platform/render/IconSprites.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Vignette.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/gl/GlEngineTest.h"

namespace engine {
namespace {

class RenderFixture : public nursery_test::GlEngineTest {
 protected:
  void SetUp() override {
    GlEngineTest::SetUp();
    if (Stopped()) return;
    PngWriter::Install();
  }

  Camera& AddCamera() {
    Node& n = world_.CreateNode("Camera");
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
  static std::string TempPng(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
  }
};

// Pixels within `tolerance` of a colour, inside [x0, x1) x [y0, y1).
int CountNear(const Bitmap& img, const Vec3& rgb, float tolerance, int x0 = 0, int y0 = 0,
              int x1 = 1 << 20, int y1 = 1 << 20) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, img.Height()); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, img.Width()); ++x) {
      const auto p = img.At(x, y);
      if (std::abs(p[0] / 255.0f - rgb.x) < tolerance &&
          std::abs(p[1] / 255.0f - rgb.y) < tolerance &&
          std::abs(p[2] / 255.0f - rgb.z) < tolerance)
        ++n;
    }
  return n;
}

Vec3 Rgb(const Bitmap& img, int x, int y) {
  const auto p = img.At(x, y);
  return Vec3(p[0], p[1], p[2]) / 255.0f;
}

float Luma(const Vec3& c) {
  return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

// Where a world point lands in an image of w x h taken by `cam`.
glm::ivec2 Project(const Camera& cam, const Vec3& p, int w, int h) {
  const Vec4 c = cam.ProjectionMatrix(static_cast<float>(w) / h) * cam.ViewMatrix() * Vec4(p, 1);
  const Vec2 ndc = Vec2(c) / c.w;
  return {static_cast<int>((ndc.x * 0.5f + 0.5f) * w), static_cast<int>((0.5f - ndc.y * 0.5f) * h)};
}

const Vec4 kPanel{0.98f, 0.45f, 0.62f, 1};
const Vec4 kSky{0.6f, 0.8f, 0.95f, 1};

// An element of `size` canvas units centred at `pos` (canvas units from the parent's centre).
template <class G>
G& Element(Node& parent, const char* name, Vec2 pos, Vec2 size) {
  RectTransform& rt = RectTransform::CreateChild(parent, name);
  rt.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return rt.GetNode().AddComponent<G>();
}

TEST_F(RenderFixture, SceneWithPanelTextIconAndLabelLooksRight) {
  world_.GetInput().SetWindowSize({540, 960});
  IconSprites::Register(world_.GetResources());
  Camera& cam = AddCamera();
  cam.SetClearColor(kSky);
  AddMesh("Floor", Mesh::Box({12, 0.2f, 12}), {0.96f, 0.92f, 0.84f, 1}, {0, -0.1f, 2});
  AddMesh("Ball", Mesh::Sphere(), {0.95f, 0.55f, 0.6f, 1}, {-1.5f, 0.5f, 1}).SetCastShadow(true);
  AddMesh("Crate", Mesh::RoundedBox(Vec3(1), 0.2f), {0.55f, 0.75f, 0.95f, 1}, {1.5f, 0.5f, 1})
      .SetCastShadow(true);
  AddMesh("Post", Mesh::Capsule(), {0.6f, 0.9f, 0.65f, 1}, {0, 1, 3}).SetCastShadow(true);
  Node& light = world_.CreateNode("Sun");
  light.SetEulerAngles({50, 30, 0});
  light.AddComponent<Light>();
  cam.GetNode().AddComponent<PostProcessVolume>().Profile()->Add<Vignette>().SetIntensity(0.35f);

  // The screen canvas: a rounded pink panel near the top with a bottle icon
  // and a count, and a half-filled bar under it.
  Canvas& hud = Canvas::CreateScreen(world_, "Hud");
  auto& panel = Element<Image>(hud.GetNode(), "Panel", {0, 740}, {920, 360});
  panel.sprite = Sprite::MakeRounded("panel", 60);
  panel.color = kPanel;
  auto& icon = Element<Image>(panel.GetNode(), "Icon", {-300, 0}, {280, 280});
  icon.sprite = world_.GetResources().Load<Sprite>("icons/milk");
  ASSERT_TRUE(icon.sprite);
  auto& count = Element<Text>(panel.GetNode(), "Count", {140, 0}, {580, 280});
  count.text = "Milk 12";
  count.fontSize = 128;
  auto& bar = Element<Image>(hud.GetNode(), "Bar", {0, 480}, {800, 80});
  bar.type = Image::Type::Filled;
  bar.fillMethod = Image::FillMethod::Horizontal;
  bar.SetFillAmount(0.5f);
  bar.color = {0.3f, 0.75f, 0.4f, 1};
  // A faded group: drawn at a quarter of its colour's strength.
  Node& faded = RectTransform::CreateChild(hud.GetNode(), "Faded").GetNode();
  faded.AddComponent<CanvasGroup>().alpha = 0.25f;
  Element<Image>(faded, "Veil", {0, -800}, {400, 100}).color = {0, 0, 0, 1};
  // A world canvas standing on the floor in front, with a label.
  Canvas& label = Canvas::CreateWorld(world_, "Label", {300, 80}, 0.01f);
  label.GetNode().SetPosition({0, 0.45f, -1.2f});
  auto& name = Element<Text>(label.GetNode(), "Name", {0, 0}, {300, 80});
  name.text = "Nursery";
  name.fontSize = 60;
  name.color = {0.3f, 0.2f, 0.5f, 1};
  // A price lying on the floor, as on a building site's pad.
  Node& price = world_.CreateNode("Price");
  price.SetPosition({1.5f, 0.02f, -0.2f});
  price.SetEulerAngles({90, 0, 0});
  auto& priceText = price.AddComponent<Text3D>();
  priceText.text = "25";
  priceText.size = 0.5f;
  priceText.color = {0.1f, 0.5f, 0.2f, 1};
  world_.GetUi().Layout();

  const Bitmap img = Shoot(cam, 540, 960);
  const std::string path = TempPng("render_scene.png");
  ASSERT_TRUE(PngWriter::Write(img, path));
  std::printf("picture: %s\n", path.c_str());

  ASSERT_EQ(img.Width(), 540);
  ASSERT_EQ(img.Height(), 960);
  // Not blank: many distinct colours.
  std::set<int> colours;
  for (size_t i = 0; i < img.Pixels().size(); i += 4)
    colours.insert((img.Pixels()[i] >> 3) << 10 | (img.Pixels()[i + 1] >> 3) << 5 |
                   (img.Pixels()[i + 2] >> 3));
  EXPECT_GT(colours.size(), 200u);
  // Panel: canvas (0, 740) is window (270, 110); it spans x 40..500, y 20..200.
  for (glm::ivec2 p : {glm::ivec2(270, 28), glm::ivec2(300, 192), glm::ivec2(495, 110)})
    EXPECT_LT(glm::length(Rgb(img, p.x, p.y) - Vec3(kPanel)), 0.03f) << p.x << "," << p.y;
  EXPECT_GT(glm::length(Rgb(img, 42, 22) - Vec3(kPanel)), 0.2f);  // a rounded corner
  // The bottle icon (window x 50..190): its blue cap, orange teat and white glass.
  EXPECT_GT(CountNear(img, {0.1f, 0.55f, 0.9f}, 0.2f, 50, 40, 190, 180), 100);
  EXPECT_GT(CountNear(img, {1.0f, 0.65f, 0.1f}, 0.2f, 50, 40, 190, 180), 50);
  EXPECT_GT(CountNear(img, {0.95f, 0.95f, 0.93f}, 0.08f, 50, 40, 190, 180), 300);
  // The count: white strokes on the panel.
  EXPECT_GT(CountNear(img, Vec3(1), 0.05f, 200, 40, 490, 180), 1000);
  // The bar is filled on its left half only (window x 70..470 at y 240).
  EXPECT_LT(glm::length(Rgb(img, 120, 240) - Vec3(0.3f, 0.75f, 0.4f)), 0.03f);
  EXPECT_GT(glm::length(Rgb(img, 420, 240) - Vec3(0.3f, 0.75f, 0.4f)), 0.2f);
  // The faded veil darkens what is under it by about a quarter, not fully.
  const Vec3 veil = Rgb(img, 270, 880), beside = Rgb(img, 40, 880);
  EXPECT_NEAR(Luma(veil) / Luma(beside), 0.75f, 0.08f);
  // The meshes where they stand, in their own colours.
  const glm::ivec2 ball = Project(cam, {-1.5f, 0.5f, 1}, 540, 960);
  EXPECT_GT(Rgb(img, ball.x, ball.y).x, Rgb(img, ball.x, ball.y).y + 0.2f);
  const glm::ivec2 crate = Project(cam, {1.5f, 0.5f, 1}, 540, 960);
  EXPECT_GT(Rgb(img, crate.x, crate.y).z, Rgb(img, crate.x, crate.y).x + 0.15f);
  // The world label: dark purple strokes in front.
  const glm::ivec2 a = Project(cam, {-1.5f, 0.85f, -1.2f}, 540, 960);
  const glm::ivec2 b = Project(cam, {1.5f, 0.05f, -1.2f}, 540, 960);
  EXPECT_GT(CountNear(img, {0.3f, 0.2f, 0.5f}, 0.12f, a.x, a.y, b.x, b.y), 300);
  // The price on the floor: green strokes around its spot.
  const glm::ivec2 pc = Project(cam, {1.5f, 0, -0.2f}, 540, 960);
  EXPECT_GT(CountNear(img, {0.1f, 0.5f, 0.2f}, 0.15f, pc.x - 40, pc.y - 30, pc.x + 40, pc.y + 30),
            100);
}

// Many renderers of one mesh are one draw, each in its own colour.
TEST_F(RenderFixture, SharedMeshDrawsInstancedInEachColour) {
  Camera& cam = AddCamera();
  cam.SetClearColor(kSky);
  auto box = Mesh::Box(Vec3(0.4f));
  for (int i = 0; i < 40; ++i)
    AddMesh("Box", box, i % 2 ? Vec4(0.9f, 0.2f, 0.2f, 1) : Vec4(0.2f, 0.8f, 0.3f, 1),
            {(i % 8) * 0.5f - 1.75f, 0.2f, (i / 8) * 0.8f});
  AddMesh("Behind", box, Vec4(1), {0, 6, -9});  // behind the camera: culled
  const Bitmap img = Shoot(cam, 270, 480);
  EXPECT_EQ(renderer_->LastStats().instances, 40);
  EXPECT_EQ(renderer_->LastStats().drawCalls, 1);
  EXPECT_GT(CountNear(img, {0.9f, 0.2f, 0.2f}, 0.25f), 300);
  EXPECT_GT(CountNear(img, {0.2f, 0.8f, 0.3f}, 0.25f), 300);
}

// Only a shadow caster darkens the floor around its foot, and the vignette
// only the corners.
TEST_F(RenderFixture, BlobShadowAndVignetteDarkenWhereTheyShould) {
  Camera& cam = AddCamera();
  AddMesh("Floor", Mesh::Box({12, 0.2f, 12}), {0.96f, 0.92f, 0.84f, 1}, {0, -0.1f, 2});
  MeshRenderer& ball =
      AddMesh("Ball", Mesh::Sphere(), {0.95f, 0.55f, 0.6f, 1}, {0, 0.5f, 1}, Vec3(0.6f));
  const Bitmap plain = Shoot(cam, 270, 480);
  ball.SetCastShadow(true);
  const Bitmap shadowed = Shoot(cam, 270, 480);
  EXPECT_EQ(renderer_->LastStats().shadows, 1);
  int darker = 0;
  for (float dx : {-0.36f, 0.36f}) {
    const glm::ivec2 p = Project(cam, {dx, 0, 1}, 270, 480);
    if (Luma(Rgb(shadowed, p.x, p.y)) < Luma(Rgb(plain, p.x, p.y)) - 0.05f) ++darker;
  }
  EXPECT_EQ(darker, 2);
  const glm::ivec2 far = Project(cam, {3, 0, 5}, 270, 480);
  EXPECT_NEAR(Luma(Rgb(shadowed, far.x, far.y)), Luma(Rgb(plain, far.x, far.y)), 0.01f);

  // The edge pass darkens the corners itself; multisampled frames draw a ring.
  auto& vignette = cam.GetNode().AddComponent<PostProcessVolume>().Profile()->Add<Vignette>();
  vignette.SetIntensity(0.6f);
  for (bool edgePass : {true, false}) {
    SCOPED_TRACE(edgePass ? "edge pass" : "4x multisampling");
    renderer_->SetEdgeSmoothing(edgePass);
    const Bitmap vignetted = Shoot(cam, 270, 480);
    for (glm::ivec2 corner : {glm::ivec2(2, 2), glm::ivec2(267, 477)})
      EXPECT_LT(Luma(Rgb(vignetted, corner.x, corner.y)),
                Luma(Rgb(shadowed, corner.x, corner.y)) - 0.1f);
    EXPECT_NEAR(Luma(Rgb(vignetted, 135, 240)), Luma(Rgb(shadowed, 135, 240)), 0.01f);
  }
}

// A blob shadow lies on top of what its caster stands on: the floor, a tile
// barely above it, a pad, a rug; with the edge pass and with multisampling.
TEST_F(RenderFixture, BlobShadowsShowOnThinThingsOnTheFloor) {
  Camera& cam = AddCamera();
  AddMesh("Floor", Mesh::Box({12, 0.2f, 12}), {0.96f, 0.92f, 0.84f, 1}, {0, -0.1f, 2});
  // Under the left ball a floor tile, under the middle one a pad, the right one on the floor.
  AddMesh("Tile", Mesh::Box({1.96f, 0.005f, 1.96f}), {0.99f, 0.96f, 0.9f, 1}, {-1.6f, 0.003f, 1});
  AddMesh("Pad", Mesh::Box({1.95f, 0.05f, 1.35f}), {0.55f, 0.75f, 0.98f, 1}, {0, 0.03f, 1});
  const float xs[] = {-1.6f, 0, 1.6f};
  std::vector<MeshRenderer*> balls;
  for (float x : xs)
    balls.push_back(
        &AddMesh("Ball", Mesh::Sphere(), {0.95f, 0.55f, 0.6f, 1}, {x, 0.5f, 1}, Vec3(0.6f)));
  for (bool edgePass : {true, false}) {
    SCOPED_TRACE(edgePass ? "edge pass" : "4x multisampling");
    renderer_->SetEdgeSmoothing(edgePass);
    for (MeshRenderer* b : balls) b->SetCastShadow(false);
    const Bitmap plain = Shoot(cam, 270, 480);
    for (MeshRenderer* b : balls) b->SetCastShadow(true);
    const Bitmap shadowed = Shoot(cam, 270, 480);
    for (float x : xs)
      for (float dx : {-0.36f, 0.36f}) {
        const glm::ivec2 p = Project(cam, {x + dx, 0.05f, 1}, 270, 480);
        EXPECT_LT(Luma(Rgb(shadowed, p.x, p.y)), Luma(Rgb(plain, p.x, p.y)) - 0.05f)
            << "beside the ball at x " << x;
      }
  }
}

// Any size renders at that size; the image is the camera's view, not the window's.
TEST_F(RenderFixture, OffscreenTargetsOfAnySize) {
  Camera& cam = AddCamera();
  cam.SetClearColor({0.2f, 0.4f, 0.6f, 1});
  for (glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(37, 113), glm::ivec2(1242, 2208)}) {
    auto rt = std::make_shared<RenderTexture>(size.x, size.y);
    cam.SetTargetTexture(rt);
    ASSERT_TRUE(cam.Render());
    EXPECT_EQ(rt->RenderCount(), 1);
    EXPECT_EQ(rt->GetBitmap().Width(), size.x);
    EXPECT_EQ(rt->GetBitmap().Height(), size.y);
    const auto p = rt->GetBitmap().At(size.x - 1, size.y - 1);
    EXPECT_NEAR(p[2], 153, 2);
  }
  const std::vector<uint8_t> png = cam.TargetTexture()->GetBitmap().EncodeToPng();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[2], 'N');
  EXPECT_EQ(png[3], 'G');
}

// A frame goes to the window of the current context through the main camera.
TEST_F(RenderFixture, FrameReachesTheWindow) {
  Camera& cam = AddCamera();
  cam.SetClearColor({0.2f, 0.4f, 0.6f, 1});
  world_.Frame(1.0f / 60);  // phase 8 renders
  uint8_t px[4] = {};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_NEAR(px[0], 51, 2);
  EXPECT_NEAR(px[1], 102, 2);
  EXPECT_NEAR(px[2], 153, 2);
}

// The same shader sources build as GLSL ES 3.00 (phones, WebGL2).
TEST_F(RenderFixture, ShadersAlsoBuildAsGlslEs) {
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
    GTEST_SKIP() << "driver cannot compile GLSL ES here";
  GlRenderer es(GlslDialect::Es300);
  EXPECT_TRUE(es.Ok()) << es.Error();
  GlDepthOfField focus(GlslDialect::Es300);  // built by the renderer only once switched on
  EXPECT_TRUE(focus.Ok()) << focus.Log();
}

// Glyphs and icons are baked once: drawing the same text again adds nothing.
TEST_F(RenderFixture, AtlasBakesEachGlyphOnce) {
  Camera& cam = AddCamera();
  GlUiPainter& ui = renderer_->Ui();
  const GlUiPainter::Corners r = {Vec3(0, 100, 0), Vec3(0, 0, 0), Vec3(200, 0, 0),
                                  Vec3(200, 100, 0)};
  auto frame = [&] {
    ui.DrawText(GlUiPainter::Layer::Screen, r, "coins 1234", 40, 1, 1, Vec4(1));
    ui.DrawIcon(GlUiPainter::Layer::Screen, r, "\xE2\x9A\x99\xEF\xB8\x8F", Vec4(1));  // gear
    Shoot(cam, 64, 64);
  };
  frame();
  const int uploads = ui.Atlas().Uploads();
  EXPECT_EQ(ui.Icons().Count(), 1u);
  frame();
  frame();
  EXPECT_EQ(ui.Atlas().Uploads(), uploads);
  EXPECT_EQ(ui.Text().GlyphCount(), 10u);  // distinct characters of "coins 1234", space included
}

}  // namespace
}  // namespace engine
