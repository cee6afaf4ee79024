// Real frames of the families' side of the hall, written as PNG files to look
// at: a playground at its last level with four kids on their paths, and a kid
// eating at the cafeteria with its tray on the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "families/Kid.h"
#include "families/Mother.h"
#include "families/Playground.h"
#include "platform/anim/Animator.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/OffscreenContext.h"
#include "platform/desktop/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/gl/DesktopDriverPins.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

class FamiliesPictures : public testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ok()) GTEST_SKIP() << "no GL context: " << context_.Error();
    engine::PinLoadedLibraries();
    renderer_ = std::make_unique<engine::GlRenderer>();
    ASSERT_TRUE(renderer_->Ok()) << renderer_->Error();
    engine::PngWriter::Install();
  }
  void TearDown() override {
    if (g_) g_->World().SetRenderBackend(nullptr);
    g_.reset();
    renderer_.reset();
  }
  // Playground A built, at `level`; the game started so the start screen is gone.
  GameWorld& Start(int32_t level) {
    g_ = std::make_unique<GameWorld>(GameWorldOptions().WithStore(
        SavedData({{"site-playground-a", 1}, {"playground-a", level}})));
    g_->Steer({0, -1});
    g_->Frames(3);
    g_->Release();
    g_->Frame();
    return *g_;
  }
  Playground& PlaygroundA() { return *g_->Find("PlaygroundA")->GetComponent<Playground>(); }
  // Frames are drawn only for the pictures, so the long runs before them stay quick.
  engine::Bitmap Shoot(const char* file) {
    g_->World().SetRenderBackend(renderer_.get());
    g_->Frame();
    engine::Camera* cam = engine::Camera::Main(g_->World());
    EXPECT_NE(cam, nullptr);
    if (!cam) return engine::Bitmap(1, 1);
    auto rt = std::make_shared<engine::RenderTexture>(540, 960);
    cam->SetTargetTexture(rt);
    EXPECT_TRUE(cam->Render());
    cam->SetTargetTexture(nullptr);
    g_->World().SetRenderBackend(nullptr);
    const auto dir = std::filesystem::current_path() / "pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(engine::PngWriter::Write(rt->GetBitmap(), (dir / file).string()));
    return rt->GetBitmap();
  }
  static int Colours(const engine::Bitmap& b) {
    std::set<int> seen;
    for (int y = 0; y < b.Height(); y += 4)
      for (int x = 0; x < b.Width(); x += 4) {
        const engine::Bitmap::Rgba p = b.At(x, y);
        seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
      }
    return static_cast<int>(seen.size());
  }
  static double Difference(const engine::Bitmap& a, const engine::Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < a.Height(); y += 2)
      for (int x = 0; x < a.Width(); x += 2) {
        const auto p = a.At(x, y), q = b.At(x, y);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
      }
    return sum / (a.Width() * a.Height() / 4.0);
  }

  engine::OffscreenContext context_;
  std::unique_ptr<engine::GlRenderer> renderer_;
  std::unique_ptr<GameWorld> g_;
};

TEST_F(FamiliesPictures, FourKidsPlayingOnAPlaygroundAtItsLastLevel) {
  GameWorld& g = Start(4);
  Playground& pg = PlaygroundA();
  g.PutCharacter({11, 0, 5.5f});  // just in front of the playground
  g.RunFor(2);                    // the camera settles; the families are still outside
  const engine::Bitmap empty = Shoot("playground-level-4-empty.png");
  auto playing = [&] {
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      Mother* m = pg.mothers[i].Get();
      n += m && m->kid && m->kid->MoveTween().IsActive() ? 1 : 0;
    }
    return n;
  };
  ASSERT_TRUE(g.RunUntil([&] { return playing() == 4; }, 30));
  g.RunFor(1.5);
  const engine::Bitmap four = Shoot("playground-level-4-kids.png");
  EXPECT_GT(Colours(four), 40);
  EXPECT_GT(Difference(empty, four), 0.5);  // the kids are in view
}

// The left playground is the right one mirrored, with its entrance toward the hall's middle.
TEST_F(FamiliesPictures, TheLeftPlaygroundMirrorsTheRightOne) {
  g_ = std::make_unique<GameWorld>(
      GameWorldOptions().WithStore(SavedData({{"site-playground-b", 1}, {"playground-b", 3}})));
  GameWorld& g = *g_;
  g.Steer({0, -1});
  g.Frames(3);
  g.Release();
  g.PutCharacter({-11, 0, 5.5f});
  g.RunFor(14);  // three pairs walked in and let go
  const engine::Bitmap left = Shoot("playground-b-level-3.png");
  EXPECT_GT(Colours(left), 40);
  EXPECT_TRUE(g.Find("upgrade-playground-b")->ActiveInHierarchy());
}

// The kid's poses side by side, to see that each reads at phone size: walking,
// holding its tray, the five idles and eating.
TEST_F(FamiliesPictures, TheKidsPosesSideBySide) {
  GameWorld& g = Start(1);
  const char* poses[] = {"UpperWalk", "Hold",   "Idle-0", "Idle-1",
                         "Idle-2",    "Idle-3", "Idle-4", "Eat"};
  // Two rows of four, the first row's poses at the back.
  const engine::Vec3 row{-1.8f, 0, 8};
  for (int i = 0; i < 8; ++i) {
    engine::Node* kid = g.World().Instantiate("kid");
    kid->SetPosition(row + engine::Vec3((i % 4) * 1.2f, 0, -(i / 4) * 1.6f));
    kid->SetEulerAngles({0, 180, 0});
    kid->GetComponentInChildren<engine::Animator>()->SetTrigger(poses[i]);
    if (i == 1) kid->GetComponent<Kid>()->tabledot->SetLocalScale(engine::Vec3(0.75f));
  }
  g.RunFor(1.2);  // the start screen has faded
  engine::Camera* cam = engine::Camera::Main(g.World());
  cam->GetNode().GetComponent<VrellTemplate::CameraManager>()->SetEnabled(false);
  cam->GetNode().SetPosition(row + engine::Vec3(1.8f, 3.6f, -6.8f));
  cam->GetNode().LookAt(row + engine::Vec3(1.8f, 0.4f, -0.8f));
  const engine::Bitmap poses8 = Shoot("kid-poses.png");
  EXPECT_GT(Colours(poses8), 40);
}

TEST_F(FamiliesPictures, AKidEatingAtTheCafeteria) {
  GameWorld& g = Start(1);
  Kid* kid = nullptr;
  ASSERT_TRUE(g.RunUntil(
      [&] {
        Mother* m = PlaygroundA().mothers[0].Get();
        kid = m ? m->kid.Get() : nullptr;
        return kid && kid->GetNode().Parent() && kid->GetNode().Parent()->Name() == "Anchor";
      },
      150));
  // Setting off from the counter to its seat with the tray in its hands.
  engine::Camera* cam = engine::Camera::Main(g.World());
  auto& follow = *cam->GetNode().GetComponent<VrellTemplate::CameraManager>();
  g.RunFor(0.4);
  follow.SetEnabled(false);
  cam->GetNode().SetPosition(kid->GetNode().Position() + engine::Vec3(0, 2.2f, -2.6f));
  cam->GetNode().LookAt(kid->GetNode().Position() + engine::Vec3(0, 0.5f, 0));
  const engine::Bitmap tray = Shoot("cafeteria-kid-tray.png");
  EXPECT_GT(Colours(tray), 30);
  follow.SetEnabled(true);

  g.PutCharacter({11, 0, 20});
  g.RunFor(2.1);  // sat down, tray on the table
  const engine::Bitmap wide = Shoot("cafeteria-kid-eating.png");
  EXPECT_GT(Colours(wide), 40);
  // Closer, from in front of the table, as the player sees it walking by.
  follow.SetEnabled(false);
  cam->GetNode().SetPosition(kid->GetNode().Position() + engine::Vec3(0.6f, 2.6f, -3.2f));
  cam->GetNode().LookAt(kid->GetNode().Position() + engine::Vec3(0.6f, 0.3f, 0));
  const engine::Bitmap eating = Shoot("cafeteria-kid-eating-close.png");
  EXPECT_GT(Colours(eating), 40);
  EXPECT_TRUE(kid->isKidEatingOrPlaying);
}

}  // namespace
