// Real frames of a first run: the tap-and-hold sample on the first start
// screen, and the first instruction over the running game with the pointer
// over the milk machine's pad. Written to build/default/pictures to look at.
#include <gtest/gtest.h>

#include "player/PlayerManager.h"
#include "shell/LevelManager.h"
#include "shell/TutorialPanel.h"
#include "shell/UIManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;

namespace {

class TutorialPictures : public nursery_test::WorldPictureTest {
 protected:
  // Near-white pixels in a band of rows (the instruction's bold white letters).
  static int WhiteIn(const engine::Bitmap& b, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const auto p = b.At(x, y);
        if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++n;
      }
    return n;
  }
  // Strongly red pixels (the pointer) anywhere.
  static int Red(const engine::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const auto p = b.At(x, y);
        if (p[0] > 180 && p[1] < 120 && p[2] < 120) ++n;
      }
    return n;
  }
};

TEST_F(TutorialPictures, SampleOnTheFirstStartScreenThenTheFirstInstruction) {
  g_.RunFor(0.6);
  const engine::Bitmap sample = Shoot("tutorial-sample.png");
  // The sample's line sits 250 canvas units below the middle: rows ~ 540..610 of 960.
  EXPECT_GT(WhiteIn(sample, 540, 610), 300);

  g_.Steer({0, 1});
  g_.RunUntil([] { return VrellTemplate::LevelManager::instance->isGameActive; }, 0.2);
  g_.Release();
  g_.RunFor(1.5);
  ASSERT_EQ(g_.Ui()->tutorialPanel->instruction->text, "COLLECT COOKIE AND MILK TO FEED BABIES");
  const engine::Bitmap first = Shoot("tutorial-first-instruction.png");
  EXPECT_GT(WhiteIn(first, 540, 610), 300);
  EXPECT_GT(Red(first), 150);  // the pointer is in view

  // The pointer's later stops, each seen with the character walked near it.
  PlayerManager& p = *g_.Player();
  p.stackedAmount = 2;
  g_.PutCharacter({-1.5f, 0, 13});
  g_.RunFor(1);
  EXPECT_GT(Red(Shoot("tutorial-pointer-seat.png")), 150);
  g_.PutCharacter({-1.5f, 0, 16.5f});
  g_.Frame();
  p.stackedAmount = 0;  // fed from the stack at the seat
  g_.Frame();
  g_.PutCharacter({-5, 0, 19});
  g_.RunFor(1);
  EXPECT_GT(Red(Shoot("tutorial-pointer-payment.png")), 150);
  p.ChangeMoneyAmount(1);
  g_.PutCharacter({-4, 0, 11});
  g_.RunFor(1);
  EXPECT_GT(Red(Shoot("tutorial-pointer-site.png")), 150);
}

}  // namespace
