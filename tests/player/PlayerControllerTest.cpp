// The player controller on the real scene: start-up display, running and
// idling with their animation triggers, the game start on the first drag, and
// the developer key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "player/PlayerManager.h"
#include "shell/LevelManager.h"
#include "shell/UIManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

using Triggers = std::vector<std::string>;

PlayerManager& Player(GameWorld& g) {
  return *g.Player();
}
engine::Animator& Anim(GameWorld& g) {
  return *Player(g).anim;
}

// One saved state and what it must show: fills run from 0 to 1, costs are the label texts, and
// interval is in seconds and shared by cookies and milk.
struct LevelsCase {
  const char* name;
  int32_t stackLevel, speedLevel;
  float stackFill, speedFill;
  const char *stackCost, *speedCost;
  float interval;
};
// Cases print by name in test lists and failures.
void PrintTo(const LevelsCase& c, std::ostream* os) {
  *os << c.name;
}

// Each case builds its own world in the test body, because the saved levels have to be in the
// store before the scene starts.
class StartUpDisplay : public testing::TestWithParam<LevelsCase> {};

TEST_P(StartUpDisplay, LevelsShowAsFillsAndPricesWithTheirCollectInterval) {
  const LevelsCase c = GetParam();
  engine::MemoryStoreBackend::Data saved;
  // A level of 0 leaves its key out of the store, so FirstRun covers reading missing keys rather
  // than stored zeros.
  if (c.stackLevel != 0) saved["stackAmountLevel"] = c.stackLevel;
  if (c.speedLevel != 0) saved["stackCollectSpeedLevel"] = c.speedLevel;
  GameWorld g(GameWorldOptions().WithStore(SavedData(saved)));
  g.RunFor(0.5);  // the fills tween over 0.4 s
  PlayerManager& p = Player(g);
  UIManager& ui = *g.Ui();
  EXPECT_EQ(p.money, 0);
  EXPECT_EQ(ui.txtCollectedMoney->text, "0");
  EXPECT_NEAR(ui.stackAmountProgressImage->fillAmount, c.stackFill, 1e-6f);
  EXPECT_NEAR(ui.collectSpeedProgressImage->fillAmount, c.speedFill, 1e-6f);
  EXPECT_EQ(ui.stackAmountUpgradeCost->text, c.stackCost);
  EXPECT_EQ(ui.collectSpeedUpgradeCost->text, c.speedCost);
  // Only the speed level sets the interval; the stack level has no part in it, as BeyondTop shows
  // with stack level 7 and speed level 3 giving 0.7 s.
  EXPECT_FLOAT_EQ(p.cookieCollectDuration, c.interval);
  EXPECT_FLOAT_EQ(p.milkCollectDuration, c.interval);
  // Reading writes nothing back.
  EXPECT_EQ(g.StoreData()->count("money"), 0u);
}

// From level 1 to 5 the fill is (level - 1) / 4, the price 25 + 15 * (level - 1) and the interval
// 0.9 - 0.1 * (level - 1). Level 4 gives 0.75, "70" and 0.6 s. A missing level shows the same as
// level 1, and a level past 5 shows as the top one, with "MAX" for its price.
INSTANTIATE_TEST_SUITE_P(Levels, StartUpDisplay,
                         testing::Values(LevelsCase{"FirstRun", 0, 0, 0, 0, "25", "25", 0.9f},
                                         LevelsCase{"Mixed", 2, 4, 0.25f, 0.75f, "40", "70", 0.6f},
                                         LevelsCase{"Top", 5, 5, 1, 1, "MAX", "MAX", 0.5f},
                                         LevelsCase{"BeyondTop", 7, 3, 1, 0.5f, "MAX", "55", 0.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares with exact equality, where the table above allows a few units in the last place, so a
// figure worked out by a slightly different rounding fails here.
TEST(StartUpDisplay, IntervalsAreTheSinglePrecisionFigures) {
  GameWorld g;
  g.Frame();
  EXPECT_EQ(Player(g).milkCollectDuration, 0.9f);
}

// Each test gets a fresh world, already two frames old when its body starts.
class Running : public testing::Test {
 protected:
  GameWorld g;
  void SetUp() override { g.Frames(2); }
  engine::Vec3 Pos() { return Player(g).GetNode().Position(); }
};

TEST_F(Running, StartsIdleWithoutAnyTrigger) {
  EXPECT_TRUE(Anim(g).ReceivedTriggers().empty());
  EXPECT_EQ(Anim(g).CurrentState("Lower"), "LowerIdle");
  EXPECT_EQ(Anim(g).CurrentState("Upper"), "UpperIdle");
  EXPECT_FALSE(Player(g).IsRunning());
}

TEST_F(Running, AnyDeflectionRunsAtFullSpeedFacingTheStickAndReleaseStopsAtOnce) {
  // A barely moved stick, a full one and a diagonal: speed must not scale with the deflection, and
  // 0.02 must not fall into a dead zone.
  for (engine::Vec2 d : {engine::Vec2(0.02f, 0), engine::Vec2(0, 1), engine::Vec2(-0.6f, -0.6f)}) {
    // Back to the origin for each direction, so that no run starts where the last one ended.
    g.PutCharacter({0, 0, 0});
    g.Steer(d);
    // Input lands after the frame's physics: the next physics step runs.
    ASSERT_TRUE(g.RunUntil([&] { return Player(g).IsRunning(); }, 0.1));
    const engine::Vec3 dir = glm::normalize(engine::Vec3(d.x, 0, d.y));
    engine::Rigidbody& rb = *Player(g).GetNode().GetComponent<engine::Rigidbody>();
    EXPECT_NEAR(glm::length(rb.velocity), 5.0f, 1e-4f);
    EXPECT_NEAR(glm::length(Player(g).GetNode().Forward() - dir), 0, 1e-4f);
    const engine::Vec3 from = Pos();
    g.RunFor(1);
    // One second at 5 units a second; the 0.2 of slack is 0.04 s of travel, for steps that fall on
    // either side of the interval.
    EXPECT_NEAR(glm::length(Pos() - from), 5.0f, 0.2f) << d.x << "," << d.y;
    EXPECT_NEAR(glm::dot(glm::normalize(Pos() - from), dir), 1, 1e-4f);
    g.Release();
    ASSERT_TRUE(g.RunUntil([&] { return !Player(g).IsRunning(); }, 0.1));
    // Taken once the running flag has dropped; the exact comparison half a second later allows no
    // sliding at all.
    const engine::Vec3 stopped = Pos();
    EXPECT_EQ(rb.velocity, engine::Vec3(0));
    g.RunFor(0.5);
    EXPECT_EQ(Pos(), stopped);
  }
}

TEST_F(Running, StickRightIsWorldXAndUpIsWorldZ) {
  g.Steer({1, 0});
  g.RunFor(0.5);
  EXPECT_GT(Pos().x, 2);
  EXPECT_NEAR(Pos().z, 0, 1e-3f);
  g.Steer({0, 1});
  // The new direction waits for the next physics step, so she may still travel a little along x
  // after this reading; hence the 0.2 of slack below.
  const float x = Pos().x;
  g.RunFor(0.5);
  EXPECT_GT(Pos().z, 2);
  EXPECT_NEAR(Pos().x, x, 0.2f);
  EXPECT_NEAR(Pos().y, 0, 1e-5f);
}

// The expected triggers in sending order, lower body first. The second entry also serves as the
// name of the upper body's expected state, so both lists need two entries.
struct TriggerCase {
  const char* name;
  int32_t stacked;
  Triggers onRun, onStop;
};
// Cases print by name in test lists and failures.
void PrintTo(const TriggerCase& c, std::ostream* os) {
  *os << c.name;
}

class RunAndIdleTriggers : public testing::TestWithParam<TriggerCase> {};

TEST_P(RunAndIdleTriggers, EachChangeSendsLowerThenUpper) {
  const TriggerCase c = GetParam();
  GameWorld g;
  g.Frames(2);
  // Only the count is set, with no items on the stack. It has to be in place before the steering,
  // since the upper body's trigger is chosen when running starts.
  Player(g).stackedAmount = c.stacked;
  g.Steer({0.3f, 0.4f});
  g.RunFor(0.5);
  EXPECT_EQ(Anim(g).ReceivedTriggers(), c.onRun);
  EXPECT_EQ(Anim(g).CurrentState("Lower"), "LowerRun");
  EXPECT_EQ(Anim(g).CurrentState("Upper"), c.onRun[1]);
  // Forgets the run's triggers, so the next comparison sees only those of the stop.
  Anim(g).ClearReceivedTriggers();
  g.Release();
  g.RunFor(0.5);
  EXPECT_EQ(Anim(g).ReceivedTriggers(), c.onStop);
  EXPECT_EQ(Anim(g).CurrentState("Lower"), "LowerIdle");
  EXPECT_EQ(Anim(g).CurrentState("Upper"), c.onStop[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Stack, RunAndIdleTriggers,
    testing::Values(
        TriggerCase{"EmptyHanded", 0, {"LowerRun", "UpperRun"}, {"LowerIdle", "UpperIdle"}},
        TriggerCase{"Carrying", 3, {"LowerRun", "UpperHold"}, {"LowerIdle", "UpperHold"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stack count picks the upper body's trigger only at a change between running and idling. Both
// directions are tried: filling the stack on the run, then emptying it while idle.
TEST_F(Running, AStackChangeWhileTheStateStaysSendsNothing) {
  g.Steer({1, 0});
  g.RunFor(0.1);
  Anim(g).ClearReceivedTriggers();
  Player(g).stackedAmount = 2;
  g.Steer({0, 1});  // steering elsewhere is still running
  g.RunFor(0.5);
  EXPECT_TRUE(Anim(g).ReceivedTriggers().empty());
  g.Release();
  g.RunFor(0.1);
  Anim(g).ClearReceivedTriggers();
  Player(g).stackedAmount = 0;
  g.RunFor(0.5);
  EXPECT_TRUE(Anim(g).ReceivedTriggers().empty());
}

TEST_F(Running, TheFirstDragStartsTheGameMovesInTheSameStepAndRemovesTheHints) {
  engine::Node& stick = g.Stick()->GetNode();
  ASSERT_EQ(stick.ChildCount(), 3u);
  // Handles turn false once their node is destroyed, so they can still be asked after the hints
  // are gone, when a plain reference would dangle.
  engine::Handle<engine::Node> hand = stick.Child(1)->GetHandle();
  engine::Handle<engine::Node> text = stick.Child(2)->GetHandle();
  int starts = 0;
  LevelManager::instance->startEvent.AddListener([&] { ++starts; });
  g.Steer({1, 0});
  ASSERT_TRUE(g.RunUntil([] { return LevelManager::instance->isGameActive; }, 0.1));
  const double started = g.Time();
  EXPECT_EQ(starts, 1);
  EXPECT_GT(Pos().x, 0);  // moved in the step that started the game
  g.Frame();
  ASSERT_TRUE(hand);
  // In-back: a small swell first, then down to nothing.
  EXPECT_GT(hand->LocalScale().x, 1);
  // Waits only for what is left until 0.6 s after the start, so the frames already run do not push
  // the check past the hint's end.
  g.RunFor(0.6 - (g.Time() - started));
  ASSERT_TRUE(hand) << "a hint gone before its 0.7 s";
  EXPECT_LT(hand->LocalScale().x, 0.7f);
  g.RunFor(0.65 - (g.Time() - started));
  EXPECT_TRUE(hand);
  g.RunFor(0.1);
  EXPECT_FALSE(hand);
  EXPECT_FALSE(text);
  EXPECT_EQ(stick.ChildCount(), 1u);  // the base remains
  // A second drag in the same game must not raise the start event again.
  g.Release();
  g.Steer({0, 1});
  g.RunFor(0.3);
  EXPECT_EQ(starts, 1);
}

// Removing the hints belongs to the drag that starts the game, so a drag in a game already active
// leaves them untouched, even after 1.5 s.
TEST_F(Running, AGameStartedByTheButtonKeepsTheHints) {
  engine::Node& stick = g.Stick()->GetNode();
  g.ClickNow(NeedNode(g, "StartButton"));
  ASSERT_TRUE(LevelManager::instance->isGameActive);
  g.Steer({1, 0});
  g.RunFor(1.5);
  EXPECT_EQ(stick.ChildCount(), 3u);
  EXPECT_EQ(stick.Child(1)->LocalScale(), engine::Vec3(1));
  EXPECT_GT(Pos().x, 4);
}

// Unhindered, 6 s at 5 units a second would carry her 30 units along x, and the 4 s after that 20
// units toward negative z, so staying within these bounds shows that the walls held.
TEST_F(Running, WallsStopTheCharacter) {
  g.Steer({1, 0});
  g.RunFor(6);
  EXPECT_LT(Pos().x, 15);
  EXPECT_GT(Pos().x, 13.5f);
  g.Steer({0, -1});
  g.RunFor(4);
  EXPECT_GT(Pos().z, -8);
}

TEST(DeveloperKey, EachPressAddsAThousandWrittenAtOnceAndShown) {
  GameWorld g;
  g.Frames(2);
  // The count before the presses; comparing with it at the end tells a plain write to the store
  // from an explicit save.
  const int saves = g.Saves();
  g.PressKey(engine::Key::A);  // before the game has started
  EXPECT_FALSE(LevelManager::instance->isGameActive);
  EXPECT_EQ(Player(g).money, 1000);
  EXPECT_EQ(g.StoreData()->at("money"), 1000);
  EXPECT_EQ(g.Ui()->txtCollectedMoney->text, "1000");
  g.Frames(3);  // held, not pressed again
  g.PressKey(engine::Key::A);
  EXPECT_EQ(Player(g).money, 2000);
  EXPECT_EQ(g.StoreData()->at("money"), 2000);
  EXPECT_EQ(g.Saves(), saves);  // written, not explicitly saved
  // Another key must leave the wallet alone.
  g.PressKey(engine::Key::B);
  EXPECT_EQ(Player(g).money, 2000);
}

TEST(DeveloperKey, TheWalletComesBackInTheNextRunWithoutAnExplicitSave) {
  // Declared outside the block so that the stored data outlives the first world, which is
  // destroyed before the next one starts.
  std::shared_ptr<engine::MemoryStoreBackend::Data> data;
  {
    GameWorld g;
    g.Frame();
    g.PressKey(engine::Key::A);
    // Makes the wallet 1000 - 1 = 999, so the next run must find the later change too, not just
    // the key's own write.
    Player(g).ChangeMoneyAmount(-1);
    data = g.StoreData();
  }
  GameWorld next(GameWorldOptions().WithStore(data));
  next.Frame();
  EXPECT_EQ(Player(next).money, 999);
  EXPECT_EQ(next.Ui()->txtCollectedMoney->text, "999");
}

}  // namespace
