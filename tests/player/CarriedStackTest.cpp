// The carried stack on the real scene, filled by walking the nanny to the
// machines: capacity shared by both kinds and set by the clamped level, the
// slot geometry, feeding from the lists, closing the gaps, the upper-body
// pose, and upgrades that land while a collect routine waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/tween/Tweens.h"
#include "player/Cookie.h"
#include "player/Milk.h"
#include "player/PlayerManager.h"
#include "supplies/SupplyMachine.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Walking.h"

using engine::Vec3;
using nursery_test::CollectInOrder;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::kOffPads;
using nursery_test::PadOf;
using nursery_test::SavedData;
using nursery_test::WalkTo;

namespace {

using Triggers = std::vector<std::string>;

engine::Node& Stack(GameWorld& g) {
  return *g.Player()->stackPoint;
}
float Angle(const engine::Quat& a, const engine::Quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}
// Stands on the machine's pad until the stack holds `n`, or `seconds` pass.
void StandAt(GameWorld& g, const std::string& machine, int32_t n, double seconds = 30) {
  ASSERT_TRUE(WalkTo(g, PadOf(g, machine)));
  g.RunUntil([&] { return g.Player()->stackedAmount >= n; }, seconds);
}

class CarriedStack : public testing::Test {
 protected:
  void SetUp() override { g.Frames(2); }
  PlayerManager& P() { return *g.Player(); }
  GameWorld g;
};

TEST_F(CarriedStack, BothKindsShareTheCapacityAndFeedingMakesRoomForTheNextStep) {
  StandAt(g, "MilkMachine", 6);
  ASSERT_TRUE(WalkTo(g, kOffPads));
  ASSERT_EQ(P().collectedMilks.size(), 6u);
  StandAt(g, "CookieMachine", 10);
  g.RunFor(2.5);  // nearly three intervals more at a full oven
  EXPECT_EQ(P().stackedAmount, 10);
  EXPECT_EQ(P().collectedCookies.size(), 4u);
  EXPECT_EQ(Stack(g).ChildCount(), 10u);

  P().collectedMilks.back()->Feed({0, 1, 18});
  EXPECT_EQ(P().stackedAmount, 9);
  EXPECT_TRUE(g.RunUntil([&] { return P().stackedAmount == 10; }, 1));
  EXPECT_EQ(P().collectedCookies.size(), 5u);
  EXPECT_EQ(P().collectedMilks.size(), 5u);
}

TEST_F(CarriedStack, ItemsSlideIntoTheirSlotsAtTheJoiningSpacingAndTurnToRest) {
  // milk, cookie, milk, cookie, milk
  ASSERT_TRUE(CollectInOrder(g, {"milk", "cookie", "milk", "cookie", "milk"}));
  g.RunFor(0.5);
  ASSERT_EQ(Stack(g).ChildCount(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    engine::Node& item = *Stack(g).Child(i);
    const bool milk = i % 2 == 0;
    EXPECT_EQ(item.CompareTag("Milk"), milk) << i;
    EXPECT_EQ(item.GetComponent<Milk>() != nullptr, milk);
    EXPECT_NEAR(glm::length(item.LocalPosition() - PlayerManager::JoinSlot(int32_t(i))), 0, 1e-5f);
    const Vec3 rest = milk ? Vec3(0, 0, 0) : Vec3(0, -35, 90);
    EXPECT_LT(Angle(item.LocalRotation(), engine::QuatFromEuler(rest)), 0.05f) << i;
  }
  EXPECT_NEAR(Stack(g).Child(4)->LocalPosition().x, -0.3092f, 1e-5f);
  EXPECT_NEAR(Stack(g).Child(4)->LocalPosition().y, 0.01f, 1e-5f);
  EXPECT_NEAR(Stack(g).Child(4)->LocalPosition().z, -0.2072f, 1e-5f);
  // Lists in the order of joining, the stack's children in that order across kinds.
  EXPECT_EQ(&P().collectedMilks[2]->GetNode(), Stack(g).Child(4));
  EXPECT_EQ(&P().collectedCookies[1]->GetNode(), Stack(g).Child(3));
}

TEST_F(CarriedStack, TheFirstItemReachesSlotZeroInAQuarterSecondAndItsRestInHalf) {
  const Vec3 pad = PadOf(g, "CookieMachine");
  while (P().stackedAmount == 0 && g.Time() < 10) {
    const Vec3 at = P().GetNode().Position();
    g.Steer(glm::normalize(engine::Vec2(pad.x - at.x, pad.z - at.z)));
    g.Frame();
  }
  // It joined in this frame, and its tweens took their first step: 15 frames
  // make the quarter second, 30 the half.
  ASSERT_EQ(Stack(g).ChildCount(), 1u);
  engine::Node& item = *Stack(g).Child(0);
  const engine::Quat rest = engine::QuatFromEuler({0, -35, 90});
  g.Frames(13);
  EXPECT_GT(glm::length(item.LocalPosition()), 0.01f);
  g.Frame();
  EXPECT_LT(glm::length(item.LocalPosition()), 1e-5f);
  EXPECT_GT(Angle(item.LocalRotation(), rest), 1);
  g.Frames(14);
  EXPECT_GT(Angle(item.LocalRotation(), rest), 0.05f);
  g.Frame();
  EXPECT_LT(Angle(item.LocalRotation(), rest), 0.05f);
}

TEST_F(CarriedStack, FeedingFromTheMiddleThenRearrangingClosesTheGapAtTheNarrowSpacing) {
  ASSERT_TRUE(CollectInOrder(g, {"milk", "cookie", "milk", "cookie", "milk"}));
  g.RunFor(0.5);
  engine::Handle<Milk> middle = P().collectedMilks[1];
  ASSERT_EQ(middle->GetNode().SiblingIndex(), 2);
  engine::Handle<engine::Node> flying = middle->GetNode().GetHandle();
  const Vec3 food{-1.5f, 1.1f, 18};
  middle->Feed(food);
  P().RearrangeStacks();
  EXPECT_EQ(P().stackedAmount, 4);
  EXPECT_EQ(P().collectedMilks.size(), 2u);
  ASSERT_EQ(Stack(g).ChildCount(), 4u);
  EXPECT_EQ(flying->Parent(), nullptr);

  g.RunFor(0.36);
  EXPECT_NEAR(glm::length(flying->Position() - food), 0, 1e-3f);
  g.RunFor(0.1);
  ASSERT_TRUE(flying);
  EXPECT_LT(flying->LocalScale().x, 0.6f);
  g.RunFor(0.12);
  EXPECT_FALSE(flying);

  const std::vector<bool> milk = {true, false, false, true};
  for (size_t i = 0; i < 4; ++i) {
    engine::Node& item = *Stack(g).Child(i);
    EXPECT_EQ(item.CompareTag("Milk"), milk[i]) << i;
    EXPECT_NEAR(glm::length(item.LocalPosition() - PlayerManager::PackedSlot(int32_t(i))), 0, 1e-5f)
        << i;
    const Vec3 rest = milk[i] ? Vec3(0, 0, 0) : Vec3(0, -35, 90);
    EXPECT_LT(Angle(item.LocalRotation(), engine::QuatFromEuler(rest)), 0.05f) << i;
  }
  EXPECT_NEAR(Stack(g).Child(3)->LocalPosition().x, -0.18f, 1e-5f);
  // After a rearrangement of five, the fifth child lies at (-0.24, 0.008, -0.16).
  ASSERT_TRUE(CollectInOrder(g, {"cookie"}));
  P().RearrangeStacks();
  g.RunFor(0.3);
  const Vec3 fifth = Stack(g).Child(4)->LocalPosition();
  EXPECT_NEAR(fifth.x, -0.24f, 1e-5f);
  EXPECT_NEAR(fifth.y, 0.008f, 1e-5f);
  EXPECT_NEAR(fifth.z, -0.16f, 1e-5f);
}

TEST_F(CarriedStack, TheSeatsPickTheLastOfEachKindWhichNeedNotBeTheTop) {
  ASSERT_TRUE(CollectInOrder(g, {"milk", "cookie", "milk"}));
  EXPECT_EQ(&P().collectedMilks.back()->GetNode(), Stack(g).Child(2));
  P().collectedMilks.back()->Feed({0, 1, 18});
  P().RearrangeStacks();
  // The cookie is the top now.
  ASSERT_EQ(Stack(g).ChildCount(), 2u);
  EXPECT_EQ(&P().collectedCookies.back()->GetNode(), Stack(g).Child(1));
  EXPECT_EQ(&P().collectedMilks.back()->GetNode(), Stack(g).Child(0));
}

TEST_F(CarriedStack, HoldPoseFromTheFirstItemAndRunTriggersWhenFeedingEmptiesTheStand) {
  engine::Animator& anim = *P().anim;
  ASSERT_TRUE(WalkTo(g, PadOf(g, "MilkMachine") + Vec3(0, 0, -2)));
  anim.ClearReceivedTriggers();
  ASSERT_TRUE(CollectInOrder(g, {"milk", "cookie"}));
  // Run to the oven empty-handed; the collect step that found the stack empty
  // sends the hold; from then on every change of running keeps it.
  EXPECT_EQ(anim.ReceivedTriggers(),
            (Triggers{"LowerRun", "UpperRun", "UpperHold", "LowerIdle", "UpperHold", "LowerRun",
                      "UpperHold", "LowerIdle", "UpperHold"}));
  EXPECT_EQ(anim.CurrentState("Upper"), "UpperHold");
  EXPECT_FALSE(P().IsRunning());

  anim.ClearReceivedTriggers();
  P().collectedCookies.back()->Feed({0, 1, 18});
  EXPECT_TRUE(anim.ReceivedTriggers().empty());
  engine::Handle<Milk> last = P().collectedMilks.back();
  last->Feed({0, 1, 18});
  // Standing still, feeding the last sends the running pair all the same.
  EXPECT_EQ(anim.ReceivedTriggers(), (Triggers{"LowerRun", "UpperRun"}));
  EXPECT_EQ(anim.CurrentState("Upper"), "UpperRun");
  EXPECT_EQ(anim.CurrentState("Lower"), "LowerRun");
  EXPECT_EQ(P().stackedAmount, 0);
  // Feeding an item that already left counts nothing out again.
  anim.ClearReceivedTriggers();
  last->Feed({0, 1, 18});
  EXPECT_EQ(P().stackedAmount, 0);
  EXPECT_TRUE(anim.ReceivedTriggers().empty());
}

TEST_F(CarriedStack, ANewIntervalCountsFromTheNextWaitAndANewCapacityFromTheNextStep) {
  std::vector<double> joined;
  int32_t last = 0;
  auto watch = [&] {
    if (P().stackedAmount != last) {
      last = P().stackedAmount;
      joined.push_back(g.Time());
    }
  };
  const Vec3 pad = PadOf(g, "MilkMachine");
  while (joined.empty()) {
    const Vec3 at = P().GetNode().Position();
    g.Steer(glm::normalize(engine::Vec2(pad.x - at.x, pad.z - at.z)));
    g.Frame();
    watch();
  }
  g.Release();
  // Bought mid-wait: the wait under way keeps its 0.9 s.
  P().stackCollectSpeedLevel = 5;
  P().milkCollectDuration = PlayerManager::CollectInterval(5);
  while (joined.size() < 4) {
    g.Frame();
    watch();
  }
  EXPECT_NEAR(joined[1] - joined[0], 0.9, 0.02);
  EXPECT_NEAR(joined[2] - joined[1], 0.5, 0.02);
  EXPECT_NEAR(joined[3] - joined[2], 0.5, 0.02);

  ASSERT_TRUE(g.RunUntil([&] { return P().stackedAmount == 10; }, 10));
  g.RunFor(1.2);
  ASSERT_EQ(P().stackedAmount, 10);
  P().stackAmountLevel = 2;
  g.RunFor(0.55);
  EXPECT_EQ(P().stackedAmount, 11);
  g.RunFor(0.5);
  EXPECT_EQ(P().stackedAmount, 12);
  g.RunFor(2);
  EXPECT_EQ(P().stackedAmount, 12);
}

struct LevelCase {
  const char* name;
  int32_t stored;
  int32_t capacity;
  float interval;
};
// Cases print by name in test lists and failures.
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.name;
}

class StoredLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(StoredLevels, CapacityAndIntervalComeFromTheLevelClampedToOneToFive) {
  const LevelCase c = GetParam();
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{"stackAmountLevel", c.stored}, {"stackCollectSpeedLevel", c.stored}})));
  g.Frames(2);
  PlayerManager& p = *g.Player();
  EXPECT_EQ(p.stackAmountLevel, std::clamp(c.stored, 1, 5));  // read within 1..5
  EXPECT_EQ(p.StackCapacity(), c.capacity);
  EXPECT_FLOAT_EQ(p.milkCollectDuration, c.interval);
  EXPECT_FLOAT_EQ(p.cookieCollectDuration, c.interval);
  // And at the machine the stack stops at that capacity.
  StandAt(g, "MilkMachine", c.capacity + 1, c.capacity * c.interval + 2);
  EXPECT_EQ(p.stackedAmount, c.capacity);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, StoredLevels,
    testing::Values(LevelCase{"One", 1, 10, 0.9f}, LevelCase{"Three", 3, 14, 0.7f},
                    LevelCase{"Five", 5, 18, 0.5f}, LevelCase{"Zero", 0, 10, 0.9f},
                    LevelCase{"Negative", -4, 10, 0.9f}, LevelCase{"Seven", 7, 18, 0.5f},
                    LevelCase{"Largest", INT_MAX, 18, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
