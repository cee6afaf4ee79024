// Feeding a seated baby on the real scene: the nanny fills her stack at the
// machines and walks onto the seat's pad with a real drag; every 0.1 s the
// seat takes the last cookie and the last bottle of her lists as the needs
// dictate, and the visit pays by what was met.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/Money.h"
#include "families/Mother.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/physics/Physics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/Cookie.h"
#include "player/Milk.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Walking.h"

using engine::Node;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::kOffPads;
using nursery_test::NeedChild;
using nursery_test::PadOf;
using nursery_test::WalkTo;

namespace {

class SeatFeeding : public testing::Test {
 protected:
  void SetUp() override {
    g.Frames(2);
    seat = &NeedOn<BabySeat>(g, "Seat-2");
    pm = g.Player();
  }
  // Stands on the machines' pads until the stack holds `milk` bottles and `cookies`.
  void Fill(size_t milk, size_t cookies) {
    if (milk > 0) {
      ASSERT_TRUE(WalkTo(g, PadOf(g, "MilkMachine")));
      ASSERT_TRUE(g.RunUntil([&] { return pm->collectedMilks.size() >= milk; }, 30));
    }
    if (cookies > 0) {
      ASSERT_TRUE(WalkTo(g, PadOf(g, "CookieMachine")));
      ASSERT_TRUE(g.RunUntil([&] { return pm->collectedCookies.size() >= cookies; }, 30));
    }
    ASSERT_TRUE(WalkTo(g, kOffPads));
  }
  Vec3 Pad() const { return NeedChild(seat->GetNode(), "Pad").Position(); }
  bool OnPad() { return g.World().GetPhysics().InContact(seat->GetNode(), pm->GetNode()); }
  // Drags the nanny toward the pad's centre, letting go as soon as she is in
  // its volume; returns the time she entered it (-1 if she did not).
  double WalkOntoPad() {
    double entered = -1;
    const double until = g.Time() + 20;
    for (;;) {
      const Vec3 at = pm->GetNode().Position();
      const engine::Vec2 d{Pad().x - at.x, Pad().z - at.z};
      const float len = glm::length(d);
      if (OnPad()) {
        entered = g.Time();
        break;
      }
      if (len < 0.12f || g.Time() > until) break;
      g.Steer(d / len);
      g.Frame();
    }
    g.Release();
    g.RunUntil([&] { return !pm->IsRunning(); }, 0.1);
    if (entered < 0 && OnPad()) entered = g.Time();
    return entered;
  }
  void RunToRelease() {
    ASSERT_TRUE(g.RunUntil([&] { return bool(seat->baby); }, 40));
  }
  // Runs until the baby is back in her arms (the verdict is fixed then).
  void RunToVerdict() {
    Node& baby = seat->mother->baby->GetNode();
    ASSERT_TRUE(g.RunUntil([&] { return baby.Parent() == seat->mother->babyPoint.Get(); }, 40));
    ASSERT_TRUE(g.RunUntil([&] { return seat->requiredCookie == 0; }, 1));
  }
  int BanknotesOnFloor() const {
    return static_cast<int>(pm->paymentPoint->Child(1)->GetComponentsInChildren<Money>().size());
  }
  std::vector<std::string> Emojis() const {
    std::vector<std::string> names;
    for (Node* slot : seat->mother->emojiSlots->Children())
      for (Node* e : slot->Children())
        if (!e->IsDestroyed()) names.push_back(e->Name());
    return names;
  }
  bool IconShown(int child) const { return seat->babyUI->GetNode().Child(child)->ActiveSelf(); }
  // The count on an icon: what is still to be fed.
  std::string Count(int child) const {
    return seat->babyUI->GetNode().Child(child)->GetComponentInChildren<engine::Text>(true)->text;
  }

  GameWorld g;
  BabySeat* seat = nullptr;
  PlayerManager* pm = nullptr;
};

TEST_F(SeatFeeding, AFedBabyPaysInFullAndTheNextVisitBegins) {
  Fill(3, 3);
  RunToRelease();
  const int cookies = seat->requiredCookie, milk = seat->requiredMilk;
  ASSERT_GE(WalkOntoPad(), 0);
  ASSERT_TRUE(g.RunUntil([&] { return seat->fedCookie == cookies && seat->fedMilk == milk; }, 2));
  EXPECT_FALSE(IconShown(0));
  EXPECT_FALSE(IconShown(1));
  EXPECT_EQ(pm->collectedCookies.size(), size_t(3 - cookies));
  EXPECT_EQ(pm->collectedMilks.size(), size_t(3 - milk));
  ASSERT_TRUE(WalkTo(g, kOffPads));

  RunToVerdict();
  EXPECT_EQ(seat->PendingBanknotes(), 3);
  EXPECT_TRUE(seat->PendingHappy());
  ASSERT_TRUE(g.RunUntil([&] { return !Emojis().empty(); }, 20));
  for (const std::string& f : Emojis()) EXPECT_EQ(f.rfind("emojis/happy-", 0), 0u) << f;
  g.RunFor(1);
  EXPECT_EQ(BanknotesOnFloor(), 3);

  // She brings the baby again, with new needs.
  const Node* mother = &seat->mother->GetNode();
  ASSERT_TRUE(g.RunUntil([&] { return seat->requiredCookie > 0; }, 40));
  EXPECT_EQ(&seat->mother->GetNode(), mother);
  EXPECT_EQ(seat->fedCookie, 0);
  EXPECT_EQ(seat->fedMilk, 0);
  EXPECT_TRUE(IconShown(0));
  EXPECT_TRUE(IconShown(1));
}

TEST_F(SeatFeeding, OneOfEachKindPerStepCookieFirstUpToTheNeed) {
  Fill(4, 3);
  RunToRelease();
  seat->requiredCookie = 2;
  seat->requiredMilk = 3;
  // What the seat should take: the most recently added of each kind.
  std::vector<Cookie*> cookies;
  for (auto& c : pm->collectedCookies) cookies.push_back(c.Get());
  std::vector<Milk*> milks;
  for (auto& m : pm->collectedMilks) milks.push_back(m.Get());

  const double entered = WalkOntoPad();
  ASSERT_GE(entered, 0);
  struct Step {
    double at;  // seconds after entering
    int fedCookie, fedMilk;
    bool cookieIcon, milkIcon;
  };
  for (const Step& s :
       {Step{0.05, 0, 0, true, true}, Step{0.1, 1, 1, true, true}, Step{0.2, 2, 2, false, true},
        Step{0.3, 2, 3, false, false}, Step{0.6, 2, 3, false, false}}) {
    g.RunUntil([&] { return g.Time() >= entered + s.at + 1e-6; }, 2);
    SCOPED_TRACE(testing::Message() << s.at << " s on the pad");
    EXPECT_EQ(seat->fedCookie, s.fedCookie);
    EXPECT_EQ(seat->fedMilk, s.fedMilk);
    EXPECT_EQ(IconShown(1), s.cookieIcon);
    EXPECT_EQ(IconShown(0), s.milkIcon);
    if (s.fedCookie > 0) {
      EXPECT_EQ(Count(1), std::to_string(2 - s.fedCookie));
    }
    if (s.fedMilk > 0) {
      EXPECT_EQ(Count(0), std::to_string(3 - s.fedMilk));
    }
  }
  // The ones fed were the last of each list; the first ones stay, in order.
  ASSERT_EQ(pm->collectedCookies.size(), 1u);
  EXPECT_EQ(pm->collectedCookies[0].Get(), cookies[0]);
  ASSERT_EQ(pm->collectedMilks.size(), 1u);
  EXPECT_EQ(pm->collectedMilks[0].Get(), milks[0]);
  EXPECT_EQ(pm->stackedAmount, 2);
}

TEST_F(SeatFeeding, WithOneKindMissingTheOtherIsStillFed) {
  Fill(0, 3);
  RunToRelease();
  seat->requiredCookie = 2;
  seat->requiredMilk = 1;
  ASSERT_GE(WalkOntoPad(), 0);
  g.RunFor(0.5);
  EXPECT_EQ(seat->fedCookie, 2);
  EXPECT_EQ(seat->fedMilk, 0);
  EXPECT_FALSE(IconShown(1));
  EXPECT_TRUE(IconShown(0));
  EXPECT_EQ(pm->collectedCookies.size(), 1u);
  ASSERT_TRUE(WalkTo(g, kOffPads));
  RunToVerdict();
  EXPECT_EQ(seat->PendingBanknotes(), 2);
  EXPECT_FALSE(seat->PendingHappy());
}

TEST_F(SeatFeeding, LeavingThePadStopsAtOnceAndComingBackResumesAStepLater) {
  Fill(3, 3);
  RunToRelease();
  seat->requiredCookie = 3;
  seat->requiredMilk = 3;
  const double entered = WalkOntoPad();
  ASSERT_GE(entered, 0);
  g.RunUntil([&] { return seat->fedCookie == 1; }, 1);
  ASSERT_EQ(seat->fedMilk, 1);
  // Off the pad by a real drag; nothing more leaves the stack however long she waits.
  const Vec3 off = Pad() + Vec3(0, 0, -2.5f);
  ASSERT_TRUE(WalkTo(g, off));
  ASSERT_FALSE(OnPad());
  const int cookiesOff = seat->fedCookie, milkOff = seat->fedMilk;
  EXPECT_LE(cookiesOff, 3);
  g.RunFor(1);
  EXPECT_EQ(seat->fedCookie, cookiesOff);
  EXPECT_EQ(seat->fedMilk, milkOff);
  EXPECT_EQ(pm->collectedCookies.size(), size_t(3 - cookiesOff));
  // Back on: the next step comes 0.1 s after she enters.
  const double back = WalkOntoPad();
  ASSERT_GE(back, 0);
  if (cookiesOff < 3) {
    g.RunUntil([&] { return g.Time() >= back + 0.08; }, 1);
    EXPECT_EQ(seat->fedCookie, cookiesOff);
    g.RunUntil([&] { return g.Time() >= back + 0.1 + 1e-6; }, 1);
    EXPECT_EQ(seat->fedCookie, cookiesOff + 1);
  }
  g.RunFor(0.5);
  EXPECT_EQ(seat->fedCookie, 3);
  EXPECT_EQ(seat->fedMilk, 3);
}

TEST_F(SeatFeeding, AnEmptySeatTakesNothingButTheStackIsStillLaidOut) {
  Fill(2, 1);
  // Before any baby: the mothers are still on their way in.
  ASSERT_FALSE(seat->baby);
  ASSERT_EQ(seat->requiredCookie, 0);
  ASSERT_GE(WalkOntoPad(), 0);
  ASSERT_FALSE(seat->baby);
  g.RunFor(1);
  EXPECT_EQ(pm->stackedAmount, 3);
  EXPECT_EQ(seat->fedCookie, 0);
  EXPECT_EQ(seat->fedMilk, 0);
  // The rearrangement packs the items into the narrow slots (each step
  // restarts the slide, so they close in on them).
  Node& stack = *pm->stackPoint;
  for (size_t i = 0; i < stack.ChildCount(); ++i)
    EXPECT_NEAR(glm::length(stack.Child(i)->LocalPosition() -
                            PlayerManager::PackedSlot(static_cast<int32_t>(i))),
                0, 1e-3)
        << i;
}

TEST_F(SeatFeeding, ItemsFedWhileTheBabyFliesCountForTheVisit) {
  Fill(3, 3);
  // On the pad before the mother reaches the release point.
  ASSERT_TRUE(g.RunUntil([&] { return bool(seat->motherTransform); }, 5));
  ASSERT_GE(WalkOntoPad(), 0);
  ASSERT_TRUE(g.RunUntil([&] { return seat->requiredCookie > 0; }, 30));
  // The needs are drawn as the arc begins; the first step comes within it.
  ASSERT_FALSE(seat->baby);
  ASSERT_TRUE(g.RunUntil([&] { return seat->fedCookie > 0; }, 0.2));
  EXPECT_FALSE(seat->baby);
  ASSERT_TRUE(g.RunUntil([&] { return bool(seat->baby); }, 1));
  EXPECT_GE(seat->fedCookie, 1);
}

TEST_F(SeatFeeding, ItemsFedWhileTheBabyIsLiftedCountThenFeedingStops) {
  Fill(3, 3);
  RunToRelease();
  Node& baby = seat->mother->baby->GetNode();
  ASSERT_TRUE(g.RunUntil([&] { return baby.Parent() == seat->mother->babyPoint.Get(); }, 40));
  // The lift takes 0.4 s: she steps on the pad as it starts, with needs still open.
  seat->requiredCookie = 3;
  seat->requiredMilk = 3;
  seat->fedCookie = 0;
  seat->fedMilk = 0;
  g.PutCharacter(Pad());
  ASSERT_TRUE(g.RunUntil([&] { return seat->requiredCookie == 0; }, 1));
  // Three steps fit into the lift: three of each counted.
  EXPECT_EQ(seat->PendingBanknotes(), 3);
  EXPECT_TRUE(seat->PendingHappy());
  EXPECT_EQ(pm->stackedAmount, 0);
  g.RunFor(1);
  EXPECT_EQ(seat->fedCookie, 0);
}

}  // namespace
