// Real frames of the families' side of the hall, written as PNG files to look
// at: a playground at its last level with four kids on their paths, and a kid
// eating at the cafeteria with its tray on the table.
#include <gtest/gtest.h>

#include "families/Kid.h"
#include "families/Mother.h"
#include "families/Playground.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using nursery_test::Colours;
using nursery_test::Difference;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;
using nursery_test::StartWithADrag;

namespace {

class FamiliesPictures : public nursery_test::OwnWorldPictureTest {
 protected:
  // Playground A built, at `level`; the game started so the start screen is gone.
  GameWorld& Start(int32_t level) {
    g_ = std::make_unique<GameWorld>(GameWorldOptions().WithStore(
        SavedData({{"site-playground-a", 1}, {"playground-a", level}})));
    StartWithADrag(*g_);
    g_->Frame();
    return *g_;
  }
  Playground& PlaygroundA() { return NeedOn<Playground>(*g_, "PlaygroundA"); }
  // Frames are drawn only for the pictures, so the long runs before them stay quick.
  engine::Bitmap Shoot(const char* file) {
    g_->World().SetRenderBackend(renderer_.get());
    g_->Frame();
    const engine::Bitmap b = nursery_test::ShootPicture(*g_, file);
    g_->World().SetRenderBackend(nullptr);
    return b;
  }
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
  StartWithADrag(g);
  g.PutCharacter({-11, 0, 5.5f});
  g.RunFor(14);  // three pairs walked in and let go
  const engine::Bitmap left = Shoot("playground-b-level-3.png");
  EXPECT_GT(Colours(left), 40);
  EXPECT_TRUE(NeedNode(g, "upgrade-playground-b").ActiveInHierarchy());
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
