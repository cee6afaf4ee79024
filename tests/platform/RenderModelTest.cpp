// The headless render model: procedural meshes, materials and blocks,
// cameras, post-process lookup and images. Nothing here needs a GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DepthOfField.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Vignette.h"

namespace engine {
namespace {

struct MeshCase {
  const char* name;
  std::function<Mesh::Ptr()> make;
  Vec3 min, max;
};
// Cases print by name in test lists and failures.
void PrintTo(const MeshCase& c, std::ostream* os) {
  *os << c.name;
}

class MeshShapes : public testing::TestWithParam<MeshCase> {};

// Culling and lighting both break if a triangle faces inwards or a normal is off.
TEST_P(MeshShapes, WindOutwardWithUnitNormalsAndExpectedBounds) {
  const MeshCase& c = GetParam();
  Mesh::Ptr m = c.make();
  ASSERT_TRUE(m);
  ASSERT_FALSE(m->Indices().empty());
  ASSERT_EQ(m->Indices().size() % 3, 0u);
  const auto& v = m->Vertices();
  int faces = 0;
  for (size_t i = 0; i < m->Indices().size(); i += 3) {
    const MeshVertex& a = v[m->Indices()[i]];
    const MeshVertex& b = v[m->Indices()[i + 1]];
    const MeshVertex& d = v[m->Indices()[i + 2]];
    const Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
    if (glm::length(n) < 1e-7f) continue;  // a pole or a seam
    const Vec3 avg = a.normal + b.normal + d.normal;
    EXPECT_GT(glm::dot(n, avg), 0) << c.name << " triangle " << i / 3;
    ++faces;
  }
  EXPECT_GT(faces, 0);
  for (const MeshVertex& x : v) EXPECT_NEAR(glm::length(x.normal), 1.0f, 1e-4f) << c.name;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m->BoundsMin()[k], c.min[k], 1e-4f) << c.name << " axis " << k;
    EXPECT_NEAR(m->BoundsMax()[k], c.max[k], 1e-4f) << c.name << " axis " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MeshShapes,
    testing::Values(
        MeshCase{"box",
                 [] {
                   return Mesh::Box({2, 1, 0.5f});
                 },
                 {-1, -0.5f, -0.25f},
                 {1, 0.5f, 0.25f}},
        MeshCase{"rounded",
                 [] {
                   return Mesh::RoundedBox({2, 1, 1}, 0.2f);
                 },
                 {-1, -0.5f, -0.5f},
                 {1, 0.5f, 0.5f}},
        MeshCase{"sphere", [] { return Mesh::Sphere(0.5f); }, Vec3(-0.5f), Vec3(0.5f)},
        MeshCase{"dome", [] { return Mesh::Dome(0.5f); }, {-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}},
        MeshCase{"dome_facing_down",
                 [] { return Mesh::Dome(0.5f, false); },
                 {-0.5f, -0.5f, -0.5f},
                 {0.5f, 0, 0.5f}},
        MeshCase{"cylinder",
                 [] { return Mesh::Cylinder(0.5f, 2); },
                 {-0.5f, -1, -0.5f},
                 {0.5f, 1, 0.5f}},
        MeshCase{
            "capsule", [] { return Mesh::Capsule(0.5f, 2); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        MeshCase{
            "cone", [] { return Mesh::Cone(0.5f, 1); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        MeshCase{"torus",
                 [] { return Mesh::Torus(0.4f, 0.1f); },
                 {-0.5f, -0.1f, -0.5f},
                 {0.5f, 0.1f, 0.5f}},
        MeshCase{"torus_band",
                 [] { return Mesh::TorusBand(0.4f, 0.1f, 150); },
                 {-0.5f, -0.1f * 0.9659258f, -0.5f},
                 {0.5f, 0.1f * 0.9659258f, 0.5f}},
        MeshCase{"quad",
                 [] {
                   return Mesh::Quad({2, 1});
                 },
                 {-1, -0.5f, 0},
                 {1, 0.5f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshCache, SameShapeIsSharedAndIdsStayUnique) {
  Mesh::Ptr a = Mesh::Sphere(0.25f);
  EXPECT_EQ(a, Mesh::Sphere(0.25f));
  Mesh::Ptr b = Mesh::Sphere(0.3f);
  EXPECT_NE(a, b);
  EXPECT_NE(a->Id(), b->Id());
  EXPECT_NE(Mesh::Box(Vec3(0.3f))->Id(), Mesh::RoundedBox(Vec3(0.3f), 0.05f)->Id());
  // A kind with the same numbers is another shape.
  EXPECT_NE(Mesh::Cylinder(0.5f, 1), Mesh::Cone(0.5f, 1));
}

// Coarser levels keep the shape's extent within their error with fewer
// triangles; a box has nothing to drop.
TEST(MeshCache, LevelsOfDetailShrinkButKeepTheBounds) {
  for (Mesh::Ptr m :
       {Mesh::Sphere(0.5f), Mesh::Capsule(0.3f, 1.2f), Mesh::RoundedBox(Vec3(1), 0.2f),
        Mesh::Torus(0.4f, 0.1f), Mesh::Cylinder(0.5f, 1), Mesh::Cone(0.5f, 1)}) {
    ASSERT_GE(m->LodCount(), 3);
    for (int k = 1; k < m->LodCount(); ++k) {
      const Mesh& l = m->Lod(k);
      EXPECT_LT(l.TriangleCount(), m->TriangleCount());
      EXPECT_GT(l.Error(), m->Error());
      EXPECT_TRUE(l.Kind() == m->Kind() || m->Kind() == MeshKind::RoundedBox);
      EXPECT_NEAR(l.BoundsMax().y, m->BoundsMax().y, l.Error() + 1e-4f);
      EXPECT_NE(l.Id(), m->Id());
    }
  }
  Mesh::Ptr box = Mesh::Box(Vec3(0.7f));
  EXPECT_EQ(box->LodCount(), 1);
  EXPECT_EQ(&box->Lod(2), box.get());
  EXPECT_EQ(&box->LodWithin(0.5f), box.get());
  EXPECT_EQ(box->Error(), 0);
}

// The true surface of each shape, as a distance from it.
struct SurfaceCase {
  const char* name;
  Mesh::Ptr mesh;
  std::function<float(const Vec3&)> gap;
};
void PrintTo(const SurfaceCase& c, std::ostream* os) {
  *os << c.name;
}
std::vector<SurfaceCase> Surfaces() {
  auto ring = [](const Vec3& p) { return glm::length(Vec2(p.x, p.z)); };
  return {
      {"sphere", Mesh::Sphere(0.5f), [](const Vec3& p) { return glm::length(p) - 0.5f; }},
      {"dome", Mesh::Dome(0.3f, false), [](const Vec3& p) { return glm::length(p) - 0.3f; }},
      {"capsule", Mesh::Capsule(0.3f, 1.2f),
       [](const Vec3& p) {
         return glm::length(p - Vec3(0, std::clamp(p.y, -0.3f, 0.3f), 0)) - 0.3f;
       }},
      {"cylinder", Mesh::Cylinder(0.5f, 1),
       [ring](const Vec3& p) {
         const Vec2 d = glm::abs(Vec2(ring(p), p.y)) - Vec2(0.5f);
         return glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f);
       }},
      {"torus", Mesh::Torus(0.55f, 0.07f),
       [ring](const Vec3& p) { return glm::length(Vec2(ring(p) - 0.55f, p.y)) - 0.07f; }},
      {"torus band", Mesh::TorusBand(0.125f, 0.022f, 150),
       [ring](const Vec3& p) { return glm::length(Vec2(ring(p) - 0.125f, p.y)) - 0.022f; }},
      {"rounded box", Mesh::RoundedBox({2, 0.5f, 1}, 0.2f),
       [](const Vec3& p) {
         const Vec3 q = glm::abs(p) - Vec3(0.8f, 0.05f, 0.3f);
         return glm::length(glm::max(q, 0.0f)) + std::min(std::max({q.x, q.y, q.z}), 0.0f) - 0.2f;
       }},
  };
}

class MeshDetail : public testing::TestWithParam<SurfaceCase> {};

// An outline runs along edges: no point of any edge of any level may lie
// farther from the true surface than the level owns to, or a pick by the
// error lets a silhouette stray past its pixel.
TEST_P(MeshDetail, EveryLevelOwnsUpToHowFarItsEdgesStray) {
  const SurfaceCase& c = GetParam();
  for (int k = 0; k < c.mesh->LodCount(); ++k) {
    const Mesh& l = c.mesh->Lod(k);
    float worst = 0;
    for (size_t i = 0; i < l.Indices().size(); i += 3)
      for (int j = 0; j < 3; ++j) {
        const Vec3 a = l.Vertices()[l.Indices()[i + j]].position;
        const Vec3 b = l.Vertices()[l.Indices()[i + (j + 1) % 3]].position;
        for (int s = 0; s <= 8; ++s)
          worst = std::max(worst, std::abs(c.gap(glm::mix(a, b, s / 8.0f))));
      }
    EXPECT_LE(worst, l.Error() * 1.02f + 1e-5f) << c.name << " level " << k;
    EXPECT_GT(l.Error(), 0) << c.name << " level " << k;
  }
}

// The pick: the fewest triangles that stay within the allowed error; the
// finest level when none does.
TEST_P(MeshDetail, PicksTheLeanestLevelWithinTheError) {
  const SurfaceCase& c = GetParam();
  const Mesh& full = *c.mesh;
  for (float allowed : {0.0f, 1e-4f, 0.002f, 0.01f, 0.03f, 0.1f, 1.0f}) {
    const Mesh& pick = full.LodWithin(allowed);
    if (&pick != &full) {
      EXPECT_LE(pick.Error(), allowed) << c.name;
    }
    for (int k = 0; k < full.LodCount(); ++k) {
      if (full.Lod(k).Error() <= allowed) {
        EXPECT_LE(pick.TriangleCount(), full.Lod(k).TriangleCount()) << c.name << " " << allowed;
      }
    }
  }
  EXPECT_EQ(&full.LodWithin(0), &full);
  EXPECT_LT(full.LodWithin(1.0f).TriangleCount(), full.TriangleCount() / 3);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshDetail, testing::ValuesIn(Surfaces()), [](const auto& info) {
  std::string n = info.param.name;
  std::replace(n.begin(), n.end(), ' ', '_');
  return n;
});

// What the levels come to at sizes the game draws: a head near the camera
// keeps every side; a tiny eye keeps six, so it stays a dot; a big flat
// floor is simplified by its small rounding, not kept fine for its size.
TEST(MeshDetailSizes, LevelsForSizesOnScreen) {
  // `allowed` is one pixel in mesh units: a radius of 0.25 at 60 px is 0.25 / 60.
  EXPECT_EQ(&Mesh::Sphere(0.25f)->LodWithin(0.25f / 60), Mesh::Sphere(0.25f).get());
  const Mesh& head = Mesh::Sphere(0.25f)->LodWithin(0.25f / 18);
  EXPECT_LT(head.TriangleCount(), Mesh::Sphere(0.25f)->TriangleCount() / 2);
  EXPECT_LE(head.Error(), 0.25f / 18);
  const Mesh& eye = Mesh::Sphere(0.022f)->LodWithin(0.022f);  // a pixel across
  EXPECT_EQ(eye.TriangleCount(),
            Mesh::Sphere(0.022f)->Lod(Mesh::Sphere(0.022f)->LodCount() - 1).TriangleCount());
  EXPECT_GE(eye.Vertices().size(), 14u);  // six around, two rings and the poles
  // A 20 x 20 floor with a 0.08 rounding, a pixel being 0.02 units.
  Mesh::Ptr floor = Mesh::RoundedBox({20, 0.2f, 20}, 0.08f);
  EXPECT_LT(floor->LodWithin(0.02f).TriangleCount(), floor->TriangleCount() / 4);
}

TEST(MaterialModel, CopiesAreIndependentAndBlocksOverrideTheMaterial) {
  auto shared = Material::Make("Dress", {1, 0, 0, 1}, {0.1f, 0, 0, 1});
  Material copy = *shared;
  copy.SetName(shared->Name() + "-generated");
  copy.SetColor({0, 1, 0, 1});
  copy.SetColor("_Tint", {0, 0, 1, 1});
  EXPECT_EQ(shared->Color(), Vec4(1, 0, 0, 1));
  EXPECT_FALSE(shared->HasColor("_Tint"));
  EXPECT_EQ(copy.Name(), "Dress-generated");
  EXPECT_EQ(copy.EmissionColor(), Vec4(0.1f, 0, 0, 1));
  EXPECT_EQ(shared->GetColor("_Missing"), Vec4(0));

  Engine world;
  auto& r = world.CreateNode("r").AddComponent<MeshRenderer>(Mesh::Box(), shared);
  EXPECT_EQ(r.EffectiveColor(), Vec4(1, 0, 0, 1));
  MaterialPropertyBlock block;
  r.GetPropertyBlock(block);
  EXPECT_TRUE(block.IsEmpty());
  block.SetColor(Material::kEmissionColor, {2, 2, 2, 2});
  r.SetPropertyBlock(block);
  EXPECT_EQ(r.EffectiveEmission(), Vec4(2));
  EXPECT_EQ(r.EffectiveColor(), Vec4(1, 0, 0, 1));  // untouched parameter comes from the material
  EXPECT_EQ(shared->EmissionColor(), Vec4(0.1f, 0, 0, 1));
  r.SetMaterial(nullptr);
  EXPECT_EQ(r.EffectiveColor(), Vec4(1));
}

TEST(CameraModel, ViewLooksAlongTheNodeForward) {
  Engine world;
  Node& n = world.CreateNode("cam");
  n.SetPosition({0, 5, -5});
  n.SetEulerAngles({45, 0, 0});  // pitched down, looking at the origin
  Camera& cam = n.AddComponent<Camera>(50.0f);
  const Mat4 vp = cam.ProjectionMatrix(540.0f / 960.0f) * cam.ViewMatrix();
  auto ndc = [&](const Vec3& p) {
    Vec4 c = vp * Vec4(p, 1);
    return Vec3(c) / c.w;
  };
  const Vec3 centre = ndc({0, 0, 0});
  EXPECT_NEAR(centre.x, 0, 1e-4f);
  EXPECT_NEAR(centre.y, 0, 1e-4f);
  EXPECT_GT(centre.z, -1);
  EXPECT_LT(centre.z, 1);
  EXPECT_GT(ndc({1, 0, 0}).x, 0.05f);  // +X is to the right on screen
  EXPECT_GT(ndc({0, 1, 0}).y, 0.05f);  // +Y is up on screen
  EXPECT_GT(ndc({0, 0, 3}).y, 0.05f);  // farther ahead is higher up
  const Vec4 behind = vp * Vec4(0, 5, -10, 1);
  EXPECT_LT(behind.w, 0);  // behind the camera is clipped
}

TEST(CameraModel, MainIsTheFirstActiveScreenCamera) {
  Engine world;
  Node& hidden = world.CreateNode("hidden");
  hidden.AddComponent<Camera>();
  hidden.SetActive(false);
  Node& shot = world.CreateNode("shot");
  shot.AddComponent<Camera>().SetTargetTexture(std::make_shared<RenderTexture>(8, 8));
  Node& off = world.CreateNode("off");
  off.AddComponent<Camera>().SetEnabled(false);
  Node& parent = world.CreateNode("rig");
  Node& child = world.CreateNode("main", &parent);
  Camera& main = child.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &main);
  parent.SetActive(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
}

// Without a target nothing is drawn; headless with a target this program
// draws off screen (tests/app), and a program without GL draws nothing
// (tests/platform/RenderPictureTest).
TEST(CameraModel, RenderWithoutATargetDrawsNothing) {
  Engine world;
  Camera& cam = world.CreateNode("cam").AddComponent<Camera>();
  EXPECT_FALSE(cam.Render());
  auto rt = std::make_shared<RenderTexture>(4, 3);
  EXPECT_EQ(rt->GetBitmap().Width(), 4);
  EXPECT_EQ(rt->GetBitmap().Height(), 3);
  EXPECT_EQ(rt->GetBitmap().At(3, 2), (Bitmap::Rgba{0, 0, 0, 0}));
}

TEST(PostProcessModel, OverridesAreFoundOnTheCameraFirstThenGlobally) {
  Engine world;
  auto profile = std::make_shared<PostProcessProfile>();
  profile->Add<Vignette>().SetIntensity(0.3f);
  EXPECT_EQ(&profile->Add<Vignette>(), profile->Get<Vignette>());  // one per type
  EXPECT_EQ(profile->Get<DepthOfField>(), nullptr);
  profile->Add<DepthOfField>().SetFocusDistance(4);
  EXPECT_EQ(profile->Count(), 2u);

  Node& global = world.CreateNode("global");
  auto& gv = global.AddComponent<PostProcessVolume>(profile);
  Node& camNode = world.CreateNode("cam");
  Camera& cam = camNode.AddComponent<Camera>();
  EXPECT_EQ(PostProcessVolume::For(cam), &gv);
  auto& own = camNode.AddComponent<PostProcessVolume>();
  own.SetGlobal(false);
  EXPECT_EQ(PostProcessVolume::For(cam), &own);
  own.SetEnabled(false);
  global.SetActive(false);
  EXPECT_EQ(PostProcessVolume::For(cam), nullptr);
  EXPECT_FLOAT_EQ(profile->Get<DepthOfField>()->FocusDistance(), 4);
}

TEST(BitmapModel, PixelsAreRowMajorFromTheTopAndClipped) {
  Bitmap img(3, 2);
  img.Set(2, 1, {1, 2, 3, 4});
  img.Set(5, 5, {9, 9, 9, 9});  // ignored
  EXPECT_EQ(img.At(2, 1), (Bitmap::Rgba{1, 2, 3, 4}));
  EXPECT_EQ(img.Pixels()[(1 * 3 + 2) * 4 + 3], 4);
  EXPECT_EQ(img.At(-1, 0), (Bitmap::Rgba{0, 0, 0, 0}));
  EXPECT_TRUE(Bitmap(0, 5).IsEmpty());
}

}  // namespace
}  // namespace engine
