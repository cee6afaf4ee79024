// The edge pass that stands in for multisampling on software rasterizers: a
// straight edge at any slant comes out with blended pixels along it, and
// nothing away from it changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Vignette.h"
#include "platform/sdl/OffscreenContext.h"

namespace engine {
namespace {

constexpr int kW = 270, kH = 480;
const Vec4 kSky(0.95f, 0.93f, 0.85f, 1);

class EdgeSmoothing : public testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    renderer_ = std::make_unique<GlRenderer>();
    ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
    Node& cam = world_.CreateNode("Camera");
    cam.SetPosition({0, 10, 0});
    cam.SetEulerAngles({90, 0, 0});  // straight down
    camera_ = &cam.AddComponent<Camera>(50.0f);
    camera_->SetClearColor(kSky);
    // A dark slab over half the view, its edge through the middle at the given slant.
    Node& slab = world_.CreateNode("Slab");
    const float a = glm::radians(GetParam());
    slab.SetPosition({-10 * std::cos(a), 0, 10 * std::sin(a)});
    slab.SetEulerAngles({0, GetParam(), 0});
    slab.AddComponent<MeshRenderer>(Mesh::Box({20, 0.1f, 40}),
                                    Material::Make("Slab", {0.25f, 0.3f, 0.6f, 1}));
    ASSERT_TRUE(target_.Ensure(kW, kH, 0));
  }
  void TearDown() override { renderer_.reset(); }

  Bitmap Draw(bool smooth, int width = kW, int height = kH) {
    EXPECT_TRUE(target_.Ensure(width, height, 0));
    renderer_->SetEdgeSmoothing(smooth);
    renderer_->DrawFrame(world_, camera_, target_);
    Bitmap b;
    target_.Read(b);
    return b;
  }

  OffscreenContext context_;
  Engine world_;
  Camera* camera_ = nullptr;
  std::unique_ptr<GlRenderer> renderer_;
  OffscreenTarget target_;
};

Vec3 At(const Bitmap& b, int x, int y) {
  const uint8_t* p = &b.Pixels()[(static_cast<size_t>(y) * b.Width() + x) * 4];
  return Vec3(p[0], p[1], p[2]) / 255.0f;
}
float Apart(const Vec3& a, const Vec3& b) {
  const Vec3 d = glm::abs(a - b);
  return std::max(d.x, std::max(d.y, d.z));
}

TEST_P(EdgeSmoothing, BlendsAlongTheEdgeAndNowhereElse) {
  const Bitmap hard = Draw(false), soft = Draw(true);
  // The two sides: the clear colour, and the slab's flat colour (farthest from it).
  const Vec3 sky(kSky);
  Vec3 slab = sky;
  for (int y = 0; y < kH; y += 4)
    for (int x = 0; x < kW; x += 4)
      if (Apart(At(hard, x, y), sky) > Apart(slab, sky)) slab = At(hard, x, y);
  ASSERT_GT(Apart(sky, slab), 0.3f);
  int hardBlends = 0, softBlends = 0, changed = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Vec3 h = At(hard, x, y), s = At(soft, x, y);
      hardBlends += Apart(h, sky) > 0.1f && Apart(h, slab) > 0.1f;
      softBlends += Apart(s, sky) > 0.1f && Apart(s, slab) > 0.1f;
      changed += Apart(h, s) > 0.02f;
    }
  // The edge crosses the whole picture: a few hundred pixels long.
  EXPECT_LT(hardBlends, 20) << "single-sampled edges are hard";
  EXPECT_GT(softBlends, 150) << "the pass blends along the edge";
  // Only a band a few pixels wide is touched (half the picture is a flat colour).
  EXPECT_LT(changed, 6 * kH);
}

// Drawn as one pass for a rasterizer that shades before its depth test, the
// picture is the blocks' own: pixel for pixel without the vignette, at most a
// level of 255 apart with it (the blocks darken its ring by blending, the one
// pass in its own sums); at sizes that cut the last blocks short too, by one
// to three pixels.
TEST_P(EdgeSmoothing, OnePassDrawsWhatTheBlocksDo) {
  struct Case {
    int width, height;
    float intensity, smoothness;  // of the vignette; 0 intensity: none
  };
  const Case cases[] = {
      {kW, kH, 0, 0},         {kW, kH, 0.4f, 0.4f}, {kW, kH, 0.6f, 1.4f},  // fading from the centre
      {269, 479, 0.4f, 0.4f}, {271, 478, 0, 0},     {kW + 2, kH + 3, 0.3f, 0.8f},
  };
  Vignette& vignette =
      camera_->GetNode().AddComponent<PostProcessVolume>().Profile()->Add<Vignette>();
  GlRenderer::Rasterizer llvmpipe, swiftShader;
  llvmpipe.software = llvmpipe.binsWholeSubmissions = true;
  swiftShader.software = swiftShader.shadesBeforeDepthTest = true;
  for (const Case& c : cases) {
    vignette.SetIntensity(c.intensity);
    vignette.SetSmoothness(c.smoothness);
    renderer_->SetRasterizer(llvmpipe);
    const Bitmap blocks = Draw(true, c.width, c.height);
    renderer_->SetRasterizer(swiftShader);
    const Bitmap one = Draw(true, c.width, c.height);
    const int allowed = c.intensity > 0 ? 1 : 0;
    int differ = 0, most = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        for (int k = 0; k < 4; ++k) {
          const int d = std::abs(blocks.At(x, y)[k] - one.At(x, y)[k]);
          differ += d > allowed;
          most = std::max(most, d);
        }
    EXPECT_EQ(differ, 0) << c.width << "x" << c.height << ", vignette " << c.intensity << "/"
                         << c.smoothness << ": at most " << most << " levels apart";
  }
}

// The renderers' names as drivers and browsers give them: the software ones
// get the edge pass, llvmpipe its chunks, SwiftShader its single pass.
TEST(EdgeSmoothingChoice, RasterizersAreKnownByTheirNames) {
  struct Case {
    const char* name;
    bool software, chunks, onePass;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true, true, false},
      {"softpipe", true, true, false},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader "
       "driver)",
       true, false, true},
      {"Google SwiftShader", true, false, true},
      {"ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 (0x00002504) Direct3D11 vs_5_0 ps_5_0, D3D11)",
       false, false, false},
      {"Mali-G78", false, false, false},
      {"Apple GPU", false, false, false},
      {"WebKit WebGL", false, false, false},  // a browser that masks the name: the GPU is assumed
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    const GlRenderer::Rasterizer r = GlRenderer::Recognise(c.name);
    EXPECT_EQ(r.software, c.software) << c.name;
    EXPECT_EQ(r.binsWholeSubmissions, c.chunks) << c.name;
    EXPECT_EQ(r.shadesBeforeDepthTest, c.onePass) << c.name;
  }
}

// A software rasterizer shades every sample, so it takes the edge pass at
// every size, the phone's included; multisampling only when asked for.
TEST(EdgeSmoothingChoice, SoftwareRasterizersTakeTheEdgePassAtEverySize) {
  OffscreenContext context;
  if (!context.Ok()) GTEST_SKIP() << "no GL context: " << context.Error();
  const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (name.find("llvmpipe") == std::string::npos && name.find("softpipe") == std::string::npos)
    GTEST_SKIP() << "not a software rasterizer: " << name;
  GlRenderer renderer;
  ASSERT_TRUE(renderer.Ok()) << renderer.Error();
  const glm::ivec2 sizes[] = {{540, 960}, {1080, 1920}, {1920, 1080}, {270, 480}, {16, 16}};
  for (const glm::ivec2& s : sizes) EXPECT_EQ(renderer.TargetSamples(s.x, s.y), 0) << s.x;
  renderer.SetEdgeSmoothing(false);
  for (const glm::ivec2& s : sizes) EXPECT_EQ(renderer.TargetSamples(s.x, s.y), 4) << s.x;
}

INSTANTIATE_TEST_SUITE_P(Slants, EdgeSmoothing, testing::Values(8.0f, 30.0f, 45.0f, 80.0f),
                         [](const testing::TestParamInfo<float>& i) {
                           return "Degrees" + std::to_string(static_cast<int>(i.param));
                         });

}  // namespace
}  // namespace engine
