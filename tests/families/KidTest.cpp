// Kids on the real scene: the passes along the path and the pauses at its
// waypoints, the walk to the cafeteria keeping the kid's height, the tray, the
// seat search, and a full cafeteria that keeps the kid waiting with its tray
// until a seat frees up.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/DebugLog.h"
#include "tests/families/FamiliesTestKit.h"

using namespace families_test;

namespace {

constexpr double kFrame = 1.0 / 60;

// The kid of slot 0, let go by its mother and on its path.
Kid& PlayingKid(GameWorld& g) {
  g.Frame();
  Playground& pg = PlaygroundA(g);
  Kid& kid = Need(KidOf(pg, 0), "the kid of slot 0");
  EXPECT_TRUE(g.RunUntil([&] { return kid.MoveTween().IsActive(); }, 15));
  return kid;
}

engine::Animator& AnimOf(Kid& kid) {
  return Need(kid.GetNode().GetComponentInChildren<engine::Animator>(), "the kid's animator");
}

TEST(Kid, PlaysOneOrTwoClosedPassesOfEightSecondsPausingAtEveryWaypoint) {
  std::set<int> passesSeen;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    GameWorld g(WithPlaygroundA(seed));
    Kid& kid = PlayingKid(g);
    engine::Animator& anim = AnimOf(kid);
    engine::Node& path = *PlaygroundA(g).paths[0];
    const engine::Vec3 first = path.Child(0)->Position();

    // The closed loop's length: one pass covers it in 8 s, whatever it is.
    float loop = 0;
    for (size_t i = 0; i < path.ChildCount(); ++i)
      loop += glm::length(path.Child((i + 1) % path.ChildCount())->Position() -
                          path.Child(i)->Position());
    float covered = 0;
    double walking = 0;
    int pauses = 0;
    bool paused = false;
    double pausedAt = 0;
    engine::Vec3 pausedPos{0};
    size_t triggersAtPause = 0;
    while (kid.MoveTween().IsActive()) {
      const engine::Vec3 was = kid.GetNode().Position();
      g.Frame();
      const float step = glm::length(kid.GetNode().Position() - was);
      covered += step;
      if (step > 1e-6f) walking += kFrame;
      if (!kid.MoveTween().IsActive()) break;
      const bool nowPaused = !kid.MoveTween().IsPlaying();
      if (nowPaused && !paused) {
        ++pauses;
        pausedAt = g.Time();
        pausedPos = kid.GetNode().Position();
        const std::string idle = anim.ReceivedTriggers().back();
        ASSERT_EQ(idle.size(), 6u) << idle;
        EXPECT_EQ(idle.substr(0, 5), "Idle-");
        EXPECT_GE(idle[5], '0');
        EXPECT_LE(idle[5], '4');
        triggersAtPause = anim.ReceivedTriggers().size();
      } else if (!nowPaused && paused) {
        const double stood = g.Time() - pausedAt;
        EXPECT_GE(stood, 2 - 2 * kFrame);
        EXPECT_LE(stood, 5 + 2 * kFrame);
        const auto& t = anim.ReceivedTriggers();
        ASSERT_EQ(t.size(), triggersAtPause + 2);
        EXPECT_EQ(t[t.size() - 2], "LowerWalk");
        EXPECT_EQ(t.back(), "UpperWalk");
      }
      if (nowPaused) {
        // It stands still while it idles.
        EXPECT_NEAR(glm::length(kid.GetNode().Position() - pausedPos), 0, 1e-5f);
      }
      paused = nowPaused;
      ASSERT_LT(g.Time(), 200) << "the path never ends";
    }
    // The pass is closed: it ends where it began, on the first waypoint.
    EXPECT_NEAR(glm::length(Flat(kid.GetNode().Position() - first)), 0, 1e-3f);
    const int passes = static_cast<int>(covered / loop + 0.5f);
    EXPECT_NEAR(covered, passes * loop, 0.05f);  // frames cut the corners a little
    // Walking at the pace of 8 s a pass; a frame that starts or ends a pause moves part of a step.
    EXPECT_NEAR(walking, 8.0 * passes, (pauses + 2) * kFrame);
    EXPECT_TRUE(passes == 1 || passes == 2) << passes;
    // Every waypoint of every pass made it stop.
    EXPECT_GE(pauses, passes * static_cast<int>(path.ChildCount()));
    passesSeen.insert(passes);
  }
  EXPECT_EQ(passesSeen, (std::set<int>{1, 2}));
}

TEST(Kid, WalksToTheServingPointKeepingItsHeightAndTakesItsTray) {
  GameWorld g(WithPlaygroundA());
  Kid& kid = PlayingKid(g);
  engine::Node& self = kid.GetNode();
  // Lifted off the floor, the walk must keep it there: only x and z change.
  self.SetPosition(self.Position() + engine::Vec3(0, 0.37f, 0));
  const float height = self.Position().y;
  kid.MoveToCafeteria();
  EXPECT_FALSE(kid.MoveTween().IsActive());

  const engine::Vec3 entrance = PlaygroundA(g).entrancePoint->Position();
  g.RunFor(1.5);  // the next leg starts moving in the frame after
  EXPECT_NEAR(glm::length(Flat(self.Position() - entrance)), 0, 1e-3f);
  EXPECT_NEAR(self.Position().y, height, 1e-5f);

  const engine::Vec3 serving = Cafeteria(g).Child(1)->Position();
  bool kept = true;
  g.RunUntil(
      [&] {
        kept = kept && std::abs(self.Position().y - height) < 1e-5f;
        return glm::length(Flat(self.Position() - serving)) < 1e-3f;
      },
      4 + 2 * kFrame);
  EXPECT_TRUE(kept);
  EXPECT_NEAR(glm::length(Flat(self.Position() - serving)), 0, 1e-3f);
  g.Frame();
  // The tray comes into its hands and grows to three quarters.
  EXPECT_EQ(kid.tabledot->Parent(), kid.tabledotPoint.Get());
  EXPECT_EQ(AnimOf(kid).ReceivedTriggers().back(), "Hold");
  g.RunFor(0.6);
  EXPECT_NEAR(kid.tabledot->LocalScale().x, 0.75f, 1e-4f);
}

struct SeatCase {
  const char* name;
  std::vector<int> taken;
  int expected;
};

void PrintTo(const SeatCase& c, std::ostream* os) {
  *os << c.name;
}

class SeatSearch : public testing::TestWithParam<SeatCase> {};

TEST_P(SeatSearch, TakesTheLowestFreeSeatAndEatsThere) {
  const SeatCase c = GetParam();
  GameWorld g(WithPlaygroundA());
  Kid& kid = PlayingKid(g);
  for (int s : c.taken) g.World().CreateNode("Someone", &SeatAnchor(g, s));
  kid.MoveToCafeteria();
  ASSERT_TRUE(g.RunUntil([&] { return SeatOf(g, kid) >= 0; }, 10));
  EXPECT_EQ(SeatOf(g, kid), c.expected);
  // Seated after 2 s, turned to the table with its tray set down before it.
  g.RunFor(2.4);
  EXPECT_NEAR(glm::length(kid.GetNode().LocalPosition()), 0, 1e-4f);
  EXPECT_NEAR(kid.GetNode().EulerAngles().y, 180, 0.5f);
  EXPECT_EQ(kid.tabledot->Parent(), nullptr);
  EXPECT_NEAR(glm::length(kid.tabledot->Position() -
                          (kid.GetNode().Position() + engine::Vec3(0.02f, 0.275f, -0.242f))),
              0, 1e-3f);
  EXPECT_EQ(AnimOf(kid).ReceivedTriggers().back(), "Eat");
  EXPECT_TRUE(kid.isKidEatingOrPlaying);
}

INSTANTIATE_TEST_SUITE_P(Kids, SeatSearch,
                         testing::Values(SeatCase{"AllFree", {}, 0}, SeatCase{"FirstTaken", {0}, 1},
                                         SeatCase{"AGapAfterTheFirst", {0, 2, 3}, 1},
                                         SeatCase{"OnlyTheLastFree", {0, 1, 2, 3, 4, 5, 6}, 7}),
                         [](const testing::TestParamInfo<SeatCase>& i) {
                           return std::string(i.param.name);
                         });

// Every seat taken: the kid waits at the serving point with its tray, its
// mother is not sent for, and once a seat frees up it sits there within a
// second and its family's cycle goes on.
TEST(Kid, AFullCafeteriaKeepsTheKidWaitingWithItsTrayUntilASeatFrees) {
  GameWorld g(WithPlaygroundA());
  Kid& kid = PlayingKid(g);
  Mother& mother = *PlaygroundA(g).mothers[0];
  std::vector<engine::Node*> others;
  for (int s = 0; s < 8; ++s) others.push_back(&g.World().CreateNode("Someone", &SeatAnchor(g, s)));
  kid.MoveToCafeteria();
  g.RunFor(1.5 + 4 + 0.1);
  const engine::Vec3 serving = Cafeteria(g).Child(1)->Position();

  g.RunFor(30);
  EXPECT_TRUE(kid.IsWaitingForSeat());
  EXPECT_EQ(SeatOf(g, kid), -1);
  EXPECT_NEAR(glm::length(Flat(kid.GetNode().Position() - serving)), 0, 1e-3f);
  EXPECT_EQ(kid.tabledot->Parent(), kid.tabledotPoint.Get());
  EXPECT_TRUE(kid.isKidEatingOrPlaying);
  // She still waits far away.
  EXPECT_EQ(mother.target.Get(), g.Player()->motherMainSpawnPoint.Get());

  others[5]->Destroy();
  const double freedAt = g.Time();
  ASSERT_TRUE(g.RunUntil([&] { return SeatOf(g, kid) == 5; }, 2));
  EXPECT_LE(g.Time() - freedAt, 1 + 2 * kFrame);
  EXPECT_FALSE(kid.IsWaitingForSeat());
  // She is sent for 6 to 10 s after it sat down (2 s to the seat), and calls it back.
  ASSERT_TRUE(g.RunUntil([&] { return mother.target.Get() == nullptr; }, 13));
  ASSERT_TRUE(g.RunUntil([&] { return !kid.isKidEatingOrPlaying; }, 15));
  ASSERT_TRUE(g.RunUntil([&] { return kid.GetNode().Parent() == &mother.GetNode(); }, 20));
  EXPECT_EQ(mother.target.Get(), g.Player()->checkOutPoint.Get());
}

}  // namespace

namespace {

// The kid's four progress lines go to the debug log only when its flag is set.
TEST(Kid, WritesItsFourDebugLinesOnlyWhenAsked) {
  for (bool active : {false, true}) {
    SCOPED_TRACE(active ? "active" : "quiet");
    engine::DebugLog::Capture log;
    GameWorld g(WithPlaygroundA());
    g.Frame();
    Kid& kid = *KidOf(PlaygroundA(g), 0);
    kid.isDebugActive = active;
    // Let go, on the path, and through its first pause at a waypoint.
    ASSERT_TRUE(g.RunUntil([&] { return kid.MoveTween().IsActive(); }, 15));
    ASSERT_TRUE(g.RunUntil([&] { return !kid.MoveTween().IsPlaying(); }, 5));
    ASSERT_TRUE(g.RunUntil([&] { return kid.MoveTween().IsPlaying(); }, 6));
    if (active)
      EXPECT_EQ(log.Lines(), (std::vector<std::string>{"StartPlaying",
                                                       "Move tween ba\xEF\xBF\xBDlad\xEF\xBF\xBD",
                                                       "DelayMoveTween 1", "DelayMoveTween 2"}));
    else
      EXPECT_TRUE(log.Lines().empty());
  }
}

}  // namespace

namespace {

// Every trigger the kid's code sends moves its state machine somewhere: a
// misspelt trigger would be recorded and change nothing.
TEST(KidTemplate, CarriesAHiddenTrayAndHasAStateForEveryTrigger) {
  GameWorld g;
  engine::Node* n = g.World().Instantiate("kid");
  ASSERT_NE(n, nullptr);
  Kid& kid = *n->GetComponent<Kid>();
  EXPECT_FALSE(kid.isDebugActive);
  ASSERT_TRUE(kid.tabledotPoint);
  ASSERT_TRUE(kid.tabledot);
  EXPECT_EQ(kid.tabledot->Parent(), kid.tabledotPoint.Get());
  EXPECT_EQ(kid.tabledot->LocalScale(), engine::Vec3(0));  // no tray while playing
  engine::Animator& anim = *n->GetComponentInChildren<engine::Animator>();

  struct Step {
    const char* trigger;
    const char* lower;
    const char* upper;
  };
  const Step steps[] = {
      {"Hold", "LowerWalk", "Hold"},     {"Eat", "Sit", "Eat"},
      {"LowerWalk", "LowerWalk", "Eat"}, {"UpperWalk", "LowerWalk", "UpperWalk"},
      {"Idle-0", "Jump", "Idle-0"},      {"Idle-1", "LowerIdle", "Idle-1"},
      {"Idle-2", "LowerIdle", "Idle-2"}, {"Idle-3", "LowerIdle", "Idle-3"},
      {"Idle-4", "LowerIdle", "Idle-4"},
  };
  for (const Step& s : steps) {
    anim.SetTrigger(s.trigger);
    EXPECT_EQ(anim.CurrentState("Lower"), s.lower) << s.trigger;
    EXPECT_EQ(anim.CurrentState("Upper"), s.upper) << s.trigger;
  }
}

}  // namespace
