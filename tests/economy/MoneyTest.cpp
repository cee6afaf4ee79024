// Banknotes on the real scene: the throw onto the payment area, pickup by
// touch into the wallet, the developer key, and the floating "+1".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/MoneyProduceUI.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "shell/UIManager.h"
#include "tests/economy/EconomyTestKit.h"

using namespace economy_test;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

constexpr float kNear = 1e-3f;

void ExpectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
  EXPECT_LT(glm::length(a - b), tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                     << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}
float Angle(const engine::Quat& a, const engine::Quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}
// The nanny stands far from the payment area, so nothing is picked up by chance.
void Away(GameWorld& g) {
  g.PutCharacter({5, 0, 10});
  g.Frame();
}

TEST(MoneyThrow, LandsOnTheNextSpotAlongACurveAndGrowsToFullSize) {
  GameWorld g;
  Away(g);
  ASSERT_EQ(Spots(g).ChildCount(), 10u);
  ASSERT_EQ(FloorOf(g).ChildCount(), 0u);
  Money* first = Throw(g, Checkout(g));
  Money* second = Throw(g, Checkout(g));
  ASSERT_TRUE(first && second);
  engine::Node& a = first->GetNode();
  EXPECT_EQ(a.Parent(), &FloorOf(g));
  EXPECT_EQ(a.LocalScale(), Vec3(0));  // grows from nothing
  const Vec3 start = a.Position();
  const Vec3 spot = Spots(g).Child(0)->Position();

  // Half way the curve rises above both ends, toward the spot's height + 0.4.
  g.RunFor(0.2);
  const Vec3 mid = a.Position();
  EXPECT_GT(mid.y, spot.y + 0.2f);
  EXPECT_LT(glm::length(Vec3(mid.x, 0, mid.z) -
                        (Vec3(start.x, 0, start.z) + Vec3(spot.x, 0, spot.z)) * 0.5f),
            0.6f);
  EXPECT_GT(a.LocalScale().x, 0.1f);

  g.RunFor(0.25);
  ExpectNear(a.Position(), spot, kNear, "first");
  ExpectNear(second->GetNode().Position(), Spots(g).Child(1)->Position(), kNear, "second");
  EXPECT_LT(Angle(a.Rotation(), Spots(g).Child(0)->Rotation()), 0.5f);
  ExpectNear(a.LocalScale(), Money::kFullScale, kNear, "scale");
  EXPECT_FALSE(first->IsCollected());
}

TEST(MoneyThrow, AFloorOfEightTakesOneMoreOnSpotEightAndRefusesTheRest) {
  GameWorld g;
  Away(g);
  for (int i = 0; i < 8; ++i) Throw(g, Checkout(g));
  g.RunFor(0.5);
  ASSERT_EQ(FloorOf(g).ChildCount(), 8u);

  Money* ninth = Throw(g, Checkout(g));
  Money* tenth = Throw(g, Checkout(g));
  Money* eleventh = Throw(g, Checkout(g));
  EXPECT_TRUE(tenth->IsDestroyed());
  EXPECT_TRUE(eleventh->IsDestroyed());
  g.RunFor(0.5);
  EXPECT_EQ(FloorOf(g).ChildCount(), 9u);  // the last spot is never used
  ExpectNear(ninth->GetNode().Position(), Spots(g).Child(8)->Position(), kNear, "ninth");
  EXPECT_EQ(Banknotes(g).size(), 9u);
}

TEST(MoneyThrow, AfterPickupsFromTheMiddleTheNextTakesTheSpotOfTheFloorCount) {
  GameWorld g;
  Away(g);
  std::vector<Money*> notes;
  for (int i = 0; i < 5; ++i) notes.push_back(Throw(g, Checkout(g)));
  g.RunFor(0.5);
  notes[1]->Collect();
  notes[2]->Collect();
  g.RunFor(0.4);  // both reach the nanny and are gone
  ASSERT_EQ(FloorOf(g).ChildCount(), 3u);

  // Three lie on the floor, so the next flies to spot 3, where the fourth already lies.
  Money* next = Throw(g, Checkout(g));
  g.RunFor(0.5);
  ExpectNear(next->GetNode().Position(), Spots(g).Child(3)->Position(), kNear, "next");
  ExpectNear(notes[3]->GetNode().Position(), Spots(g).Child(3)->Position(), kNear, "fourth");
}

TEST(MoneyPickup, AWalkOverTheAreaCollectsEveryBanknoteIntoTheWallet) {
  GameWorld g;
  Away(g);
  for (int i = 0; i < 3; ++i) Throw(g, Checkout(g));
  g.RunFor(0.5);
  // The first three spots are the left of the near row: up through them with a real drag.
  g.PutCharacter({-7.6f, 0, 20.5f});
  g.Steer({0, 1});
  g.RunFor(0.9);
  g.Release();
  g.RunFor(0.4);
  EXPECT_EQ(g.Player()->money, 3);
  EXPECT_EQ(g.Store().GetInt("money", -1), 3);
  EXPECT_EQ(g.Ui()->txtCollectedMoney->text, "3");
  EXPECT_EQ(FloorOf(g).ChildCount(), 0u);
  EXPECT_TRUE(Banknotes(g).empty());
}

TEST(MoneyPickup, TheWalletGrowsByOneWhenTheBanknoteArrivesNotAtTheTouch) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 41}})));
  Away(g);
  Money* m = Throw(g, Checkout(g));
  g.RunFor(0.5);
  g.PutCharacter(Spots(g).Child(0)->Position());
  ASSERT_TRUE(g.RunUntil([&] { return m->IsCollected(); }, 1));
  const double touched = g.Time();
  EXPECT_EQ(m->GetNode().Parent(), &g.Player()->GetNode());
  g.RunUntil([&] { return g.Time() >= touched + 0.25; });
  EXPECT_EQ(g.Player()->money, 41);
  EXPECT_EQ(g.Ui()->txtCollectedMoney->text, "41");
  // Saved from the touch: hers even if the scene goes before it arrives.
  EXPECT_EQ(g.Store().GetInt("money", -1), 42);
  g.RunUntil([&] { return g.Time() >= touched + 0.32; });
  EXPECT_EQ(g.Player()->money, 42);
  EXPECT_EQ(g.Store().GetInt("money", -1), 42);
  EXPECT_EQ(g.Ui()->txtCollectedMoney->text, "42");
  // Exactly one, however long she stays on it.
  g.RunFor(1);
  EXPECT_EQ(g.Player()->money, 42);
}

// A restart or a close in the 0.3 s between the touch and the +1: the
// banknote was touched, it is hers, and the next scene's wallet has it.
struct CollectReloadCase {
  const char* name;
  double after;  // seconds after the touch
  bool newRun;   // a new application run (else the restart button's scene reload)
};
void PrintTo(const CollectReloadCase& c, std::ostream* os) {
  *os << c.name;
}

class MoneyPickupReload : public testing::TestWithParam<CollectReloadCase> {};

TEST_P(MoneyPickupReload, ABanknoteBeingCollectedIsKept) {
  const CollectReloadCase c = GetParam();
  auto g = std::make_unique<GameWorld>(GameWorldOptions().WithStore(SavedData({{"money", 41}})));
  Away(*g);
  Money* m = Throw(*g, Checkout(*g));
  g->RunFor(0.5);
  g->PutCharacter(Spots(*g).Child(0)->Position());
  ASSERT_TRUE(g->RunUntil([&] { return m->IsCollected(); }, 1));
  const double touched = g->Time();
  g->RunUntil([&] { return g->Time() >= touched + c.after; });
  ASSERT_EQ(g->Player()->money, 41);  // still on its way
  if (c.newRun) {
    auto data = g->StoreData();
    g.reset();
    g = std::make_unique<GameWorld>(GameWorldOptions().WithStore(data));
  } else {
    g->World().LoadScene(0);
  }
  Away(*g);
  EXPECT_EQ(g->Player()->money, 42);
  EXPECT_EQ(g->Ui()->txtCollectedMoney->text, "42");
  g->RunFor(1);
  EXPECT_EQ(g->Player()->money, 42);
  EXPECT_EQ(g->Store().GetInt("money", -1), 42);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyPickupReload,
                         testing::Values(CollectReloadCase{"RestartAtTheTouch", 0, false},
                                         CollectReloadCase{"RestartJustBeforeThePlusOne", 0.25,
                                                           false},
                                         CollectReloadCase{"NewRunMidWay", 0.15, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoneyPickup, ATouchInMidFlightJumpsToTheSpotThenShrinksIntoTheNanny) {
  GameWorld g;
  Away(g);
  Money* m = Throw(g, Checkout(g));
  g.RunFor(0.15);
  engine::Node& n = m->GetNode();
  const Vec3 inAir = n.Position();
  const engine::Node& spot = *Spots(g).Child(0);
  ASSERT_GT(glm::length(inAir - spot.Position()), 0.3f);
  // The nanny steps under it.
  g.PutCharacter({inAir.x, 0, inAir.z});
  ASSERT_TRUE(g.RunUntil([&] { return m->IsCollected(); }, 0.1));
  // One frame into the shrink: at the spot's pose, at almost full size.
  const Vec3 target = g.Player()->GetNode().TransformPoint(Money::kSenderOffset);
  const Vec3 at = n.Position();
  EXPECT_LT(glm::length(at - spot.Position()), 0.1f * glm::length(target - spot.Position()));
  EXPECT_LT(Angle(n.Rotation(), spot.Rotation()), 0.5f);
  EXPECT_GT(n.LocalScale().x, 0.9f * Money::kFullScale.x);
  const engine::Handle<Money> h = m;
  g.RunFor(0.35);
  EXPECT_FALSE(h);  // gone into the nanny
  EXPECT_EQ(g.Player()->money, 1);
}

TEST(MoneyPickup, ABanknoteThrownAtTheNannyIsCaughtBeforeItLands) {
  GameWorld g;
  g.PutCharacter(Spots(g).Child(0)->Position());
  g.Frame();
  Money* m = Throw(g, Checkout(g));
  ASSERT_TRUE(g.RunUntil([&] { return m->IsCollected(); }, 0.39));
  g.RunFor(0.4);
  EXPECT_EQ(g.Player()->money, 1);
  EXPECT_EQ(FloorOf(g).ChildCount(), 0u);
}

TEST(MoneyPickup, ABanknoteSentToASiteIgnoresTheNanny) {
  GameWorld g;
  Away(g);
  Money* m = Throw(g, Checkout(g));
  g.RunFor(0.5);
  m->Build(*Site(g, "site-seats-b"));
  g.PutCharacter(m->GetNode().Position());
  g.Frames(3);
  EXPECT_FALSE(m->IsCollected());
}

struct PulseCase {
  const char* name;
  int32_t vibration;
  size_t pulses;
};
// Cases print by name in test lists and failures.
void PrintTo(const PulseCase& c, std::ostream* os) {
  *os << c.name;
}

class MoneyPickupPulse : public testing::TestWithParam<PulseCase> {};

TEST_P(MoneyPickupPulse, ALightPulsePerBanknoteOnlyWithVibrationOn) {
  const PulseCase c = GetParam();
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"vibration", c.vibration}})));
  Away(g);
  Money* a = Throw(g, Checkout(g));
  Money* b = Throw(g, Checkout(g));
  g.RunFor(0.5);
  Pulses(g).Clear();
  a->Collect();
  a->Collect();  // a second touch does nothing
  b->Collect();
  g.RunFor(0.4);
  EXPECT_EQ(Pulses(g).Pulses().size(), c.pulses);
  for (const auto& p : Pulses(g).Pulses()) EXPECT_EQ(p.milliseconds, 25);
  EXPECT_EQ(g.Player()->money, 2);
}

INSTANTIATE_TEST_SUITE_P(Vibration, MoneyPickupPulse,
                         testing::Values(PulseCase{"On", 1, 2}, PulseCase{"Off", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoneyDeveloperKey, MThrowsThreeBanknotesFromTheCheckout) {
  GameWorld g;
  Away(g);
  g.PressKey(engine::Key::M);
  EXPECT_EQ(FloorOf(g).ChildCount(), 3u);
  g.RunFor(0.5);
  for (size_t i = 0; i < 3; ++i)
    ExpectNear(FloorOf(g).Child(i)->Position(), Spots(g).Child(i)->Position(), kNear, "spot");
  EXPECT_EQ(g.Player()->money, 0);  // thrown, not given
}

TEST(MoneyProduceLabel, APickupRaisesAPlusOneThatFadesAndGoes) {
  GameWorld g;
  Away(g);
  Money* m = Throw(g, Checkout(g));
  g.RunFor(0.5);
  m->Collect();
  g.RunFor(0.3);
  ASSERT_TRUE(g.RunUntil([&] { return g.Find("MoneyProduceUI") != nullptr; }, 0.1));
  engine::Node* label = g.Find("MoneyProduceUI");
  g.Frame();  // placed under the world canvas when first enabled
  EXPECT_EQ(label->Parent(), &g.Player()->worldCanvas->GetNode());
  EXPECT_EQ(label->GetComponentInChildren<engine::Text>()->text, "+1");
  const float startY = label->Position().y;
  EXPECT_LT(startY, 0.5f);  // starts at the floor where the banknote lay
  g.RunFor(0.5);
  EXPECT_NEAR(label->Position().y, MoneyProduceUI::kRiseTo, 0.02f);
  g.RunFor(0.6);
  EXPECT_EQ(g.Find("MoneyProduceUI"), nullptr);
}

// The labels seen under the world canvas while `frames` run, in the order they
// came, each with the highest number it showed.
std::vector<int32_t> LabelsSeen(GameWorld& g, int frames, const std::function<void(int)>& before) {
  std::vector<std::pair<engine::Handle<engine::Node>, int32_t>> seen;
  for (int f = 0; f < frames; ++f) {
    before(f);
    g.Frame();
    for (engine::Node* n : g.Player()->worldCanvas->GetNode().Children()) {
      const MoneyProduceUI* ui = n->GetComponent<MoneyProduceUI>();
      if (!ui) continue;
      EXPECT_EQ(n->GetComponentInChildren<engine::Text>()->text,
                "+" + std::to_string(ui->Amount()));
      auto it =
          std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first.Get() == n; });
      if (it == seen.end())
        seen.push_back({n->GetHandle(), ui->Amount()});
      else
        it->second = std::max(it->second, ui->Amount());
    }
  }
  std::vector<int32_t> amounts;
  for (const auto& s : seen) amounts.push_back(s.second);
  return amounts;
}

struct PickupCase {
  const char* name;
  int framesApart;                    // between touches of the six banknotes
  std::vector<int32_t> labelAmounts;  // the labels they raise, in order
};

class MoneyProduceMerge : public testing::TestWithParam<PickupCase> {};

// Banknotes picked up close together raise one label that counts them, not a
// pile of "+1"s on top of each other; a label that has begun to fade takes no more.
TEST_P(MoneyProduceMerge, PickupsWhileALabelRisesAddToIt) {
  const PickupCase c = GetParam();
  GameWorld g;
  Away(g);
  std::vector<engine::Handle<Money>> notes;
  for (int i = 0; i < 6; ++i) notes.push_back(Throw(g, Checkout(g))->Self<Money>());
  g.RunFor(0.5);
  const int32_t before = g.Player()->money;
  const std::vector<int32_t> labels = LabelsSeen(g, 6 * c.framesApart + 100, [&](int f) {
    for (int i = 0; i < 6; ++i)
      if (f == i * c.framesApart)
        if (Money* m = notes[i].Get()) m->Collect();
  });
  EXPECT_EQ(g.Player()->money, before + 6);
  EXPECT_EQ(labels, c.labelAmounts);
  EXPECT_EQ(g.Find("MoneyProduceUI"), nullptr) << "every label goes in the end";
}

INSTANTIATE_TEST_SUITE_P(
    Pace, MoneyProduceMerge,
    testing::Values(PickupCase{"AllInOneFrame", 0, {6}}, PickupCase{"OneAFrame", 1, {6}},
                    PickupCase{"FiveFramesApart", 5, {6}},
                    // The sixth gain comes as the label's 0.5 s rise ends: a label of its own.
                    PickupCase{"ATenthApart", 6, {5, 1}},
                    // 0.4 s apart: each label catches the next gain while rising, then fades.
                    PickupCase{"FourTenthsApart", 24, {2, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoneyProduceLabel, GainsFarApartKeepLabelsOfTheirOwn) {
  GameWorld g;
  Away(g);
  const Vec3 a{0, 0, 12};
  engine::Node* first = MoneyProduceUI::Spawn(g.World(), a, 1);
  ASSERT_NE(first, nullptr);
  engine::Node* far =
      MoneyProduceUI::Spawn(g.World(), a + Vec3(MoneyProduceUI::kMergeWithin + 0.5f, 0, 0), 1);
  EXPECT_NE(far, first);
  EXPECT_EQ(MoneyProduceUI::Spawn(g.World(), a + Vec3(0, 0, 1), 2), first);
  g.Frame();
  EXPECT_EQ(first->GetComponent<MoneyProduceUI>()->Amount(), 3);
  EXPECT_EQ(far->GetComponent<MoneyProduceUI>()->Amount(), 1);
}

}  // namespace
