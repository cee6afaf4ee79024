// The resource, material and post-process helpers: the paths they load, the
// colour codes they read and write, what they change on a renderer and what
// they leave alone, and the real scene's post-process volume.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Camera.h"
#include "platform/render/DepthOfField.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Vignette.h"
#include "shell/MaterialUtils.h"
#include "shell/PostProcessUtils.h"
#include "shell/ResourceUtils.h"
#include "tests/support/GameWorld.h"

using engine::Material;
using engine::Vec4;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using VrellUtils::MaterialManagament::MaterialUtils;
using VrellUtils::PostProcess::PostProcessUtils;
using VrellUtils::ResourceManagament::ResourceUtils;

namespace {

// Checks the static helpers that load resources by path, turn colours into codes and back, change
// materials and set post-process effects. The resource helpers are given no world, yet they find
// what was added to the resources of the world the test has just built, so one has to be alive
// when they are called. Tests that need only a few nodes start from the empty scene made here,
// while the camera test uses the real one. Much of the checking is about what must stay unchanged:
// shared materials, missing effects and absent files.
GameWorldOptions Empty() {
  GameWorldOptions o;
  o.WithScene([](engine::World&) {});
  return o;
}

TEST(ResourceUtils, LoadsByFolderAndFileAndGivesNothingWhenMissing) {
  GameWorld g(Empty());
  engine::Resources& r = g.World().GetResources();
  // One builder serves all the paths, since the test looks at which template is found and never
  // creates anything from it.
  auto build = [](engine::World& w) -> engine::Node& { return w.CreateNode("t"); };
  for (const char* path : {"levels/_bonus/3", "levels/3", "items/milk"})
    r.RegisterTemplate(path, build);
  auto sprite = std::make_shared<engine::Sprite>();
  r.Add("icons/money", sprite);
  auto mat = Material::Make("soft", Vec4(1));
  r.Add("materials/soft", mat);

  struct LevelCase {
    bool bonus;
    const char* path;
  };
  for (LevelCase c : {LevelCase{true, "levels/_bonus/3"}, LevelCase{false, "levels/3"}}) {
    const engine::ObjectTemplate* t = ResourceUtils::LoadLevel("3", c.bonus, "levels");
    ASSERT_NE(t, nullptr) << c.path;
    // The bonus flag puts a "_bonus" folder between the given folder and the file: level 3 becomes
    // "levels/_bonus/3".
    EXPECT_EQ(t->path, c.path);
  }
  EXPECT_EQ(ResourceUtils::LoadLevel("4", true, "levels"), nullptr);
  ASSERT_NE(ResourceUtils::LoadGameObject("items", "milk"), nullptr);
  EXPECT_EQ(ResourceUtils::LoadGameObject("items", "cookie"), nullptr);
  EXPECT_EQ(ResourceUtils::LoadSprite("icons", "money"), sprite);
  EXPECT_EQ(ResourceUtils::LoadSprite("icons", "coin"), nullptr);
  // The material loader takes the file first.
  EXPECT_EQ(ResourceUtils::LoadMaterial("soft", "materials"), mat);
  // With the arguments swapped the path would be "soft/materials", where nothing was added.
  EXPECT_EQ(ResourceUtils::LoadMaterial("materials", "soft"), nullptr);
  // A template is not a sprite of the same path.
  EXPECT_EQ(ResourceUtils::LoadSprite("items", "milk"), nullptr);
}

TEST(MaterialUtils, ColourCodesRoundTiesToEvenAndClamp) {
  struct Case {
    Vec4 color;
    const char* code;
  };
  // In the last case 1.7 is clamped to FF and -0.2 to 00, while 0.2 times 255 is 51, hex 33.
  for (Case c : {Case{Vec4(1), "FFFFFFFF"}, Case{Vec4(0), "00000000"},
                 // Halves go to the even neighbour: 127.5 to 128, 1.5 and 2.5 both to 2.
                 Case{{0.5f, 1.5f / 255, 2.5f / 255, 1}, "800202FF"},
                 Case{{1.7f, -0.2f, 0.2f, 0.5f}, "FF003380"}})
    EXPECT_EQ(MaterialUtils::GetCode(c.color), c.code) << c.code;
}

TEST(MaterialUtils, ColourFromCodeTakesTheFourHtmlFormsElseClearBlack) {
  struct Case {
    const char* code;
    Vec4 color;
  };
  const float k = 1.0f / 255;
  // In the short forms each digit is doubled, so 8 becomes 88, which is 136, and 4 becomes 44,
  // which is 68. "FF80" is therefore read as four single digits, with blue 136 and alpha 0, and
  // not as a cut-off long code. Wrong lengths, digits that are not hex and a leading "#" give all
  // zeros.
  for (Case c : {Case{"FF8000", {1, 128 * k, 0, 1}}, Case{"ff800040", {1, 128 * k, 0, 64 * k}},
                 Case{"F80", {1, 136 * k, 0, 1}}, Case{"F804", {1, 136 * k, 0, 68 * k}},
                 Case{"", Vec4(0)}, Case{"FF80", {1, 1, 136 * k, 0}}, Case{"12345", Vec4(0)},
                 Case{"GG0000", Vec4(0)}, Case{"#FFFFFF", Vec4(0)}, Case{"FFFFFFFFF", Vec4(0)}}) {
    const Vec4 got = MaterialUtils::GetColor(c.code);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.color[i], 1e-6f) << c.code << " " << i;
  }
  // Codes read back as they were written.
  const Vec4 some{0.2f, 0.4f, 0.6f, 0.8f};
  EXPECT_EQ(MaterialUtils::GetCode(MaterialUtils::GetColor(MaterialUtils::GetCode(some))),
            MaterialUtils::GetCode(some));
}

TEST(MaterialUtils, CopiesAreRenamedAndRecolouredAsAsked) {
  Material base("Toy", Vec4(0.5f));
  // A second colour property beside the main one, so the test can see that changing either leaves
  // the other as it was.
  base.SetColor("_Tint", Vec4(0.1f));
  const Vec4 red{1, 0, 0, 0.5f};
  Material::Ptr copy = MaterialUtils::Duplicate(base);
  EXPECT_EQ(copy->Name(), "Toy-generated");
  EXPECT_EQ(copy->Color(), base.Color());

  // Every channel is multiplied by 2 and nothing is clamped: (1, 0, 0, 0.5) becomes (2, 0, 0, 1).
  Material::Ptr named = MaterialUtils::CopyWithChangeColor(base, red, "_Tint", 2);
  EXPECT_EQ(named->GetColor("_Tint"), (Vec4{2, 0, 0, 1}));  // alpha scaled too
  EXPECT_EQ(named->Color(), Vec4(0.5f));
  // An empty property name selects the main colour, and the factor of 2 is then not applied.
  Material::Ptr main = MaterialUtils::CopyWithChangeColor(base, red, "", 2);
  EXPECT_EQ(main->Color(), red);  // the main colour, unscaled
  EXPECT_EQ(main->GetColor("_Tint"), Vec4(0.1f));
  EXPECT_EQ(base.Color(), Vec4(0.5f));  // the original is untouched
  EXPECT_EQ(base.Name(), "Toy");
}

TEST(MaterialUtils, RendererChangesGoThroughItsBlockOrItsOwnCopy) {
  GameWorld g(Empty());
  // Both renderers share this material, so a change made to it by mistake would show on b as well.
  // The last colour is its emission.
  auto shared = Material::Make("Shared", Vec4(1), Vec4(0.2f, 0.1f, 0, 1));
  engine::MeshRenderer& a =
      g.World().CreateNode("a").AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), shared);
  engine::MeshRenderer& b =
      g.World().CreateNode("b").AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), shared);

  // All four channels are halved, alpha included.
  MaterialUtils::SetColor(a, {0, 1, 0, 1}, "", 0.5f);
  EXPECT_EQ(a.EffectiveColor(), (Vec4{0, 0.5f, 0, 0.5f}));  // "_BaseColor" by default
  // Sets a second property on the same renderer. Had the block been replaced instead of added to,
  // the base colour set before would be lost.
  MaterialUtils::SetColor(a, {1, 1, 1, 1}, "_Rim", 1);
  EXPECT_EQ(a.EffectiveColor("_Rim"), Vec4(1));
  EXPECT_EQ(a.EffectiveColor(), (Vec4{0, 0.5f, 0, 0.5f}));  // the block keeps what it had
  // Scales the emission that comes from the shared material: 0.2 and 0.1 become 0.6 and 0.3, and
  // alpha goes from 1 to 3.
  MaterialUtils::SetIntensity(a, 3);
  EXPECT_EQ(a.EffectiveEmission(), (Vec4{0.6f, 0.3f, 0, 3}));
  EXPECT_EQ(shared->Color(), Vec4(1));  // the shared material is untouched
  EXPECT_EQ(b.EffectiveColor(), Vec4(1));

  engine::MaterialPropertyBlock block;
  // For a bare block too, an empty name means the base colour: 0.5 times 2 gives 1 in every
  // channel.
  MaterialUtils::SetIntensity(block, Vec4(0.5f), "", 2);
  EXPECT_EQ(block.GetColor(Material::kBaseColor), Vec4(1));

  // Gives b a material of its own. Unlike the calls on a above, this changes which material the
  // renderer holds.
  MaterialUtils::DuplicateWithChangeColor(b, {0, 0, 1, 1}, "", 1);
  EXPECT_NE(b.GetMaterial(), shared);
  EXPECT_EQ(b.GetMaterial()->Name(), "Shared-generated");
  EXPECT_EQ(b.EffectiveColor(), (Vec4{0, 0, 1, 1}));
  // Checked before a is given its own copy in the next step, to show that duplicating for b left a
  // on the shared material.
  EXPECT_EQ(a.GetMaterial(), shared);
  MaterialUtils::DuplicateMaterial(a);
  EXPECT_EQ(a.GetMaterial()->Name(), "Shared-generated");
  EXPECT_EQ(shared->Name(), "Shared");
}

TEST(PostProcessUtils, SetsTheSceneCamerasVolume) {
  GameWorld g;
  g.Frame();
  engine::Camera* cam = engine::Camera::Main(g.World());
  ASSERT_NE(cam, nullptr);
  engine::PostProcessVolume* v = engine::PostProcessVolume::For(*cam);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(&v->GetNode(), &cam->GetNode());  // the one the renderer draws with
  // First the overloads that find the volume through the camera, then those that take it directly.
  // The second pair uses other values, so it cannot pass on what the first pair left behind.
  PostProcessUtils::SetVignette(*cam, 0.6f);
  PostProcessUtils::SetDepthOfField(*cam, 7);
  EXPECT_EQ(v->Profile()->Get<engine::Vignette>()->Intensity(), 0.6f);
  EXPECT_EQ(v->Profile()->Get<engine::DepthOfField>()->FocusDistance(), 7);
  PostProcessUtils::SetVignette(*v, 0.1f);
  PostProcessUtils::SetDepthOfField(*v, 12);
  EXPECT_EQ(v->Profile()->Get<engine::Vignette>()->Intensity(), 0.1f);
  EXPECT_EQ(v->Profile()->Get<engine::DepthOfField>()->FocusDistance(), 12);
}

TEST(PostProcessUtils, AVolumeOrCameraWithoutTheOverrideIsLeftAlone) {
  GameWorld g(Empty());
  engine::Node& n = g.World().CreateNode("cam");
  engine::Camera& cam = n.AddComponent<engine::Camera>();
  // Nothing is compared afterwards: the call just has to return when the camera has no volume.
  PostProcessUtils::SetVignette(cam, 0.5f);  // no volume at all
  engine::PostProcessVolume& v = n.AddComponent<engine::PostProcessVolume>();
  PostProcessUtils::SetVignette(v, 0.5f);
  PostProcessUtils::SetDepthOfField(cam, 3);
  // The profile stays empty, so the helpers change effects that are present and do not add missing
  // ones.
  EXPECT_EQ(v.Profile()->Count(), 0u);
  // Even the profile may be absent, and the helper must then return without touching it.
  v.SetProfile(nullptr);
  PostProcessUtils::SetVignette(v, 0.5f);
}

}  // namespace
