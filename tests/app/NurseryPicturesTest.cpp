// Real frames of the nursery, written as PNG files to look at: a seat with
// its baby and the need icons over it, a mother with her baby in her arms,
// and a mother paying at the checkout under her emojis.
#include <gtest/gtest.h>

#include "families/Mother.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/anim/Animator.h"
#include "player/PlayerManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using engine::Node;
using engine::Vec3;
using nursery_test::Colours;
using nursery_test::GameWorld;

namespace {

class NurseryPictures : public nursery_test::WorldPictureTest {
 protected:
  void SetUp() override {
    WorldPictureTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    nursery_test::StartWithADrag(g_);
    seat_ = &NeedOn<BabySeat>(g_, "Seat-2");
  }
  static int EmojiCount(const Mother& m) {
    int n = 0;
    for (Node* slot : m.emojiSlots->Children()) n += static_cast<int>(slot->ChildCount());
    return n;
  }
  // The nanny stands at `at` and the follow camera settles on her.
  void LookFrom(const Vec3& at) {
    g_.PutCharacter(at);
    g_.RunFor(0.8);
  }

  BabySeat* seat_ = nullptr;
};

TEST_F(NurseryPictures, ASeatedBabyUnderItsNeedIcons) {
  // The mother on her way in, her baby in her arms.
  ASSERT_TRUE(g_.RunUntil(
      [&] { return seat_->motherTransform && seat_->motherTransform->Position().z < 22; }, 30));
  LookFrom(seat_->motherTransform->Position() + Vec3(0, 0, -5));
  EXPECT_GT(Colours(Shoot("nursery-mother-arriving.png")), 40);

  ASSERT_TRUE(g_.RunUntil([&] { return bool(seat_->baby); }, 30));
  LookFrom(seat_->GetNode().Position() * Vec3(1, 0, 1) + Vec3(0, 0, -3.5f));
  const engine::Bitmap b = Shoot("nursery-seat-needs.png");
  EXPECT_GT(Colours(b), 40);
}

TEST_F(NurseryPictures, AMotherPayingAtTheCheckout) {
  ASSERT_TRUE(g_.RunUntil([&] { return bool(seat_->baby); }, 30));
  // A well fed baby: the happy faces and all three banknotes.
  seat_->fedCookie = seat_->requiredCookie;
  seat_->fedMilk = seat_->requiredMilk;
  LookFrom(PlayerManager::instance->checkOutPoint->Position() + Vec3(1.5f, 0, -4));
  Mother& m = *seat_->mother;
  ASSERT_TRUE(g_.RunUntil([&] { return EmojiCount(m) > 0; }, 60));
  g_.RunFor(0.25);
  EXPECT_GT(Colours(Shoot("nursery-checkout-happy.png")), 40);
}

// Four mothers side by side in front of the nanny, one per pose, to check
// that each reads at phone size.
TEST_F(NurseryPictures, TheMothersPosesSideBySide) {
  LookFrom({0, 0, 4});
  const struct {
    const char* lower;
    const char* upper;
  } poses[] = {{"LowerWalk", "UpperWalk"},
               {"LowerWalk", "UpperHold"},
               {"LowerHold", "UpperHold"},
               {"LowerIdle", "Wave"}};
  for (int i = 0; i < 4; ++i) {
    Node* n = g_.World().Instantiate("mother", Vec3(-2.4f + 1.6f * i, 0, 8.5f),
                                     engine::QuatFromEuler({0, 180, 0}));
    ASSERT_NE(n, nullptr);
    Mother& m = *n->GetComponent<Mother>();
    // Only the holding poses keep the baby.
    if (i == 0 || i == 3) m.baby->GetNode().Destroy();
    g_.Frame();
    m.Anim()->SetTrigger(poses[i].lower);
    m.Anim()->SetTrigger(poses[i].upper);
  }
  g_.RunFor(0.45);
  EXPECT_GT(Colours(Shoot("nursery-mother-poses.png")), 40);
}

// The eight faces in two rows, happy above angry, to check every glyph draws.
TEST_F(NurseryPictures, TheEightFaces) {
  LookFrom({0, 0, 4});
  for (int mood = 0; mood < 2; ++mood)
    for (int i = 0; i < 4; ++i) {
      const std::string path =
          std::string(mood == 0 ? "emojis/happy-" : "emojis/angry-") + std::to_string(i);
      ASSERT_NE(g_.World().Instantiate(path, Vec3(-1.5f + i, 2.2f - mood * 0.9f, 8),
                                       engine::QuatFromEuler({-90, 0, 0})),
                nullptr)
          << path;
    }
  g_.Frames(2);
  EXPECT_GT(Colours(Shoot("nursery-emoji-faces.png")), 40);
}

}  // namespace
