// A nursery seat's mother-and-baby cycle on the real scene, in simulated
// time: spawn, walk-in, hand-over, the baby's arc, the away phase, the
// return, the verdict, the payment at the checkout and the next visit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/Money.h"
#include "families/Mother.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/anim/Animator.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using engine::Node;
using engine::Vec3;
using nursery_test::GameWorld;

namespace {

float Dist(const Vec3& a, const Vec3& b) {
  return glm::length(a - b);
}

std::vector<std::string> Emojis(const Mother& m) {
  std::vector<std::string> names;
  for (Node* slot : m.emojiSlots->Children())
    for (Node* e : slot->Children())
      if (!e->IsDestroyed()) names.push_back(e->Name());
  return names;
}

size_t Subtree(const Node& n) {
  size_t count = n.IsDestroyed() ? 0 : 1;
  for (const Node* c : n.Children()) count += Subtree(*c);
  return count;
}

int BanknotesOnFloor(PlayerManager& pm) {
  return static_cast<int>(pm.paymentPoint->Child(1)->GetComponentsInChildren<Money>().size());
}

// The real scene with one of its two starting seats under watch.
struct SeatWorld {
  GameWorld g;
  BabySeat* seat = nullptr;
  PlayerManager* pm = nullptr;

  explicit SeatWorld(int index = 2, uint64_t seed = 12345)
      : g(nursery_test::GameWorldOptions().WithSeed(seed)) {
    seat = &NeedOn<BabySeat>(g, "Seat-" + std::to_string(index));
    pm = g.Player();
  }
  Mother& M() { return *seat->mother; }
  Node& MNode() { return *seat->motherTransform; }
  Vec3 Main() const { return pm->motherMainSpawnPoint->Position(); }
  Vec3 Entrance() const { return pm->motherSpawnPoint->Position(); }
  bool At(const Vec3& p) { return Dist(MNode().Position(), p) < 1e-3f; }

  // Runs until the baby has landed in the seat.
  void RunToRelease() {
    ASSERT_TRUE(g.RunUntil([&] { return seat->mother && seat->baby; }, 30));
  }
  // Runs until the mother has walked off and shrunk away.
  void RunToAway() {
    RunToRelease();
    ASSERT_TRUE(g.RunUntil([&] { return At(Main()); }, 30));
    ASSERT_TRUE(g.RunUntil([&] { return MNode().LocalScale().x < 1e-4f; }, 2));
  }
  // Runs until she has paid (her emojis are up).
  void RunToPayment() {
    ASSERT_TRUE(g.RunUntil([&] { return !Emojis(M()).empty(); }, 40));
  }
};

TEST(SeatCycle, OneWholeVisitAndTheNextOneStarts) {
  SeatWorld w;
  BabySeat& seat = *w.seat;
  // The needs start at 0 and the icons wait hidden.
  EXPECT_EQ(seat.requiredCookie, 0);
  EXPECT_EQ(seat.requiredMilk, 0);
  EXPECT_FALSE(seat.babyUI->GetNode().ActiveSelf());

  // Spawn: 0 to 2 s after the start, at the main spawn point.
  ASSERT_TRUE(w.g.RunUntil([&] { return bool(seat.mother); }, 3));
  const double spawned = w.g.Time();
  EXPECT_LE(spawned, 2.0 + 1.0 / 60);
  // Her walk takes its first step in the frame she appears.
  EXPECT_LT(Dist(w.MNode().Position(), w.Main()), 0.05f);
  Mother& m = w.M();
  EXPECT_EQ(m.babySeat.Get(), &seat);
  Node& baby = m.baby->GetNode();
  engine::Animator& anim = *m.Anim();
  anim.ClearReceivedTriggers();

  // Walk-in: 7 s to the entrance whatever the distance.
  ASSERT_TRUE(w.g.RunUntil([&] { return w.At(w.Entrance()); }, 10));
  EXPECT_NEAR(w.g.Time() - spawned, 7, 0.05);

  // Hand-over: at the release point, turned to the seat's angles, the baby arcs in.
  w.RunToRelease();
  EXPECT_TRUE(w.At(seat.babyReleasePoint->Position()));
  EXPECT_NEAR(glm::length(glm::eulerAngles(w.MNode().Rotation()) -
                          glm::eulerAngles(engine::QuatFromEuler(seat.babyReleaseEulerAngles))),
              0, 1e-2);
  EXPECT_EQ(seat.baby.Get(), m.baby.Get());
  EXPECT_EQ(baby.Parent(), &seat.GetNode());
  EXPECT_NEAR(glm::length(baby.LocalPosition()), 0, 1e-4);
  EXPECT_GE(seat.requiredCookie, 1);
  EXPECT_LE(seat.requiredCookie, 3);
  EXPECT_GE(seat.requiredMilk, 1);
  EXPECT_LE(seat.requiredMilk, 3);
  Node& ui = seat.babyUI->GetNode();
  EXPECT_TRUE(ui.ActiveInHierarchy());
  EXPECT_TRUE(ui.Child(0)->ActiveSelf());
  EXPECT_TRUE(ui.Child(1)->ActiveSelf());
  // She turns toward the entrance during her pause.
  EXPECT_EQ(m.target.Get(), w.pm->motherSpawnPoint.Get());
  EXPECT_TRUE(m.isLookingAt);

  // Walk-out, then away for 12 to 15 s counted from the shrink.
  ASSERT_TRUE(w.g.RunUntil([&] { return w.At(w.Main()); }, 30));
  const double away = w.g.Time();
  ASSERT_TRUE(w.g.RunUntil([&] { return w.MNode().LocalScale().x < 1e-4f; }, 2));
  ASSERT_TRUE(w.g.RunUntil([&] { return w.MNode().LocalScale().x > 1e-3f; }, 20));
  EXPECT_GE(w.g.Time() - away, 12);
  EXPECT_LE(w.g.Time() - away, 15 + 0.05);
  EXPECT_EQ(baby.Parent(), &seat.GetNode());  // still in the seat meanwhile

  // Return and pick-up: the baby flies to her arms, the needs go back to 0.
  ASSERT_TRUE(w.g.RunUntil([&] { return baby.Parent() == m.babyPoint.Get(); }, 20));
  EXPECT_FALSE(ui.ActiveSelf());
  ASSERT_TRUE(w.g.RunUntil([&] { return seat.requiredCookie == 0; }, 1));
  EXPECT_NEAR(glm::length(baby.LocalPosition()), 0, 1e-4);
  EXPECT_EQ(seat.requiredMilk, 0);
  EXPECT_EQ(seat.fedCookie, 0);
  EXPECT_EQ(seat.fedMilk, 0);

  // Checkout: unfed, so angry faces and nothing paid; she stands near the counter.
  w.RunToPayment();
  const Vec3 spot = w.MNode().Position() - w.pm->checkOutPoint->Position();
  EXPECT_GE(spot.x, -0.5f - 1e-3f);
  EXPECT_LE(spot.x, 1.0f + 1e-3f);
  EXPECT_GE(spot.z, -1.0f - 1e-3f);
  EXPECT_LE(spot.z, 0.5f + 1e-3f);
  const std::vector<std::string> faces = Emojis(m);
  ASSERT_EQ(faces.size(), 3u);
  for (const std::string& f : faces) EXPECT_EQ(f.rfind("emojis/angry-", 0), 0u) << f;
  EXPECT_EQ(BanknotesOnFloor(*w.pm), 0);
  w.g.RunFor(3.05);
  EXPECT_TRUE(Emojis(m).empty());

  // Exit, a 2 s rest out of sight, and the same mother walks in with the same baby.
  ASSERT_TRUE(w.g.RunUntil([&] { return w.At(w.Main()); }, 30));
  const double out = w.g.Time();
  ASSERT_TRUE(w.g.RunUntil([&] { return w.MNode().LocalScale().x < 1e-4f; }, 2));
  ASSERT_TRUE(w.g.RunUntil([&] { return w.MNode().LocalScale().x > 1e-3f; }, 5));
  EXPECT_NEAR(w.g.Time() - out, 2, 0.05);
  EXPECT_EQ(seat.mother.Get(), &m);
  ASSERT_TRUE(w.g.RunUntil([&] { return baby.Parent() == &seat.GetNode(); }, 20));
  EXPECT_GE(seat.requiredCookie, 1);

  // Her poses over the visit, lower body before upper.
  const std::vector<std::string> expected = {
      "LowerWalk", "UpperHold", "LowerHold", "UpperHold",  // hand-over
      "LowerIdle", "UpperIdle", "LowerWalk", "UpperWalk",  // release, walk off
      "LowerWalk", "UpperWalk", "LowerIdle", "UpperIdle",  // return
      "UpperHold", "LowerWalk", "UpperHold",               // pick-up
      "LowerWalk", "UpperHold", "LowerHold", "UpperHold", "LowerIdle", "UpperIdle",  // next visit
  };
  EXPECT_EQ(anim.ReceivedTriggers(), expected);
}

// What a visit pays, by its counters when the baby reaches her arms.
TEST(SeatPayment, BanknotesAndMoodFollowTheNeedsMet) {
  struct Case {
    int requiredCookie, fedCookie, requiredMilk, fedMilk;
    int banknotes;
    bool happy;
  };
  for (const Case& c :
       {Case{2, 2, 3, 3, 3, true}, Case{2, 2, 3, 1, 2, false}, Case{3, 0, 1, 1, 1, false},
        Case{1, 0, 1, 0, 0, false}, Case{3, 3, 1, 0, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.fedCookie << "/" << c.requiredCookie << " cookies, "
                                    << c.fedMilk << "/" << c.requiredMilk << " milk");
    SeatWorld w;
    w.RunToAway();
    w.seat->requiredCookie = c.requiredCookie;
    w.seat->fedCookie = c.fedCookie;
    w.seat->requiredMilk = c.requiredMilk;
    w.seat->fedMilk = c.fedMilk;
    w.RunToPayment();
    const std::vector<std::string> faces = Emojis(w.M());
    ASSERT_EQ(faces.size(), 3u);
    for (const std::string& f : faces)
      EXPECT_EQ(f.rfind(c.happy ? "emojis/happy-" : "emojis/angry-", 0), 0u) << f;
    // The banknotes fly to the payment area and lie there.
    w.g.RunFor(1);
    EXPECT_EQ(BanknotesOnFloor(*w.pm), c.banknotes);
  }
}

// Several seats share the three points and run apart; outer seats wait.
TEST(SeatCycle, OnlyTheMiddleSeatsRunAtTheStart) {
  SeatWorld w;
  w.g.RunFor(3);
  for (int i = 0; i < 6; ++i) {
    const bool middle = i == 2 || i == 3;
    BabySeat* s = &NeedOn<BabySeat>(w.g, "Seat-" + std::to_string(i));
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(bool(s->mother), middle) << i;
  }
  BabySeat* other = &NeedOn<BabySeat>(w.g, "Seat-3");
  EXPECT_NE(other->mother.Get(), w.seat->mother.Get());
}

// The cycle goes on for ever with the same mother and baby, and a visit
// leaves nothing behind: every emoji it spawned is gone by the next one.
TEST(SeatCycle, VisitAfterVisitWithTheSameMotherLeavesNothingBehind) {
  SeatWorld w;
  w.RunToRelease();
  Mother* m = w.seat->mother.Get();
  Baby* b = w.seat->baby.Get();
  size_t nodesAtRelease = 0;
  for (int visit = 0; visit < 3; ++visit) {
    // Out of the seat (the pick-up) and back in (the next release).
    ASSERT_TRUE(w.g.RunUntil([&] { return w.seat->requiredCookie == 0; }, 60)) << visit;
    ASSERT_TRUE(w.g.RunUntil([&] { return w.seat->requiredCookie > 0; }, 60)) << visit;
    EXPECT_EQ(w.seat->mother.Get(), m);
    EXPECT_EQ(w.seat->baby.Get(), b);
    w.g.RunFor(0.6);  // the arc is over
    EXPECT_EQ(b->GetNode().Parent(), &w.seat->GetNode());
    const size_t nodes = Subtree(m->GetNode()) + Subtree(w.seat->GetNode());
    if (visit > 0) {
      EXPECT_EQ(nodes, nodesAtRelease) << visit;
    }
    nodesAtRelease = nodes;
  }
}

// A seat pair whose building site was built in an earlier run comes alive
// with the scene and runs its own cycle.
TEST(SeatCycle, ABuiltSitesSeatsRunFromTheStart) {
  GameWorld g(
      nursery_test::GameWorldOptions().WithStore(nursery_test::SavedData({{"site-seats-b", 1}})));
  g.RunFor(3);
  for (int i : {0, 1}) {
    BabySeat* s = &NeedOn<BabySeat>(g, "Seat-" + std::to_string(i));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->GetNode().ActiveInHierarchy()) << i;
    EXPECT_TRUE(s->mother) << i;
    ASSERT_TRUE(g.RunUntil([&] { return bool(s->baby); }, 30)) << i;
  }
  for (int i : {4, 5}) EXPECT_FALSE(NeedOn<BabySeat>(g, "Seat-" + std::to_string(i)).mother) << i;
}

}  // namespace
