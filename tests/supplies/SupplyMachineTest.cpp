// The two machines on the real scene: full at start, regrowing one display
// item every 3 s, handing items over while the nanny stands on their pads
// (walked there with a real drag), the progress bar, the pulses, and a shelf
// whose count has run ahead of its slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/haptics/RecordingVibratorBackend.h"
#include "platform/haptics/VibratorBridge.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "player/Cookie.h"
#include "player/Milk.h"
#include "player/PlayerManager.h"
#include "supplies/CookieMachine.h"
#include "supplies/MilkMachine.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Timeline.h"
#include "tests/support/Walking.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::NeedChild;
using nursery_test::SavedData;
using nursery_test::WalkTo;

namespace {

struct MachineCase {
  const char* name;
  const char* node;
  const char* display;
  const char* item;
  float grown;
  float displayY;
};
// Cases print by name in test lists and failures.
void PrintTo(const MachineCase& c, std::ostream* os) {
  *os << c.name;
}

const MachineCase kMilk{"Milk", "MilkMachine", "fake-milk", "milk", 1.5f, 0.063f};
const MachineCase kCookie{"Cookie", "CookieMachine", "fake-cookie", "cookie", 2.25f, 0.0427f};

SupplyMachine& Machine(GameWorld& g, const MachineCase& c) {
  return NeedOn<SupplyMachine>(g, c.node);
}
engine::Vec3 PadOf(GameWorld& g, const MachineCase& c) {
  return NeedChild(NeedNode(g, c.node), "Pad").Position();
}
engine::Node& Widget(SupplyMachine& m) {
  return *m.collectSlider->GetNode().Parent();
}
PlayerManager& p(GameWorld& g) {
  return *g.Player();
}
size_t CarriedOfKind(PlayerManager& p, const MachineCase& c) {
  return std::string(c.item) == "milk" ? p.collectedMilks.size() : p.collectedCookies.size();
}
// Filled slot indices of a machine.
std::vector<int> Filled(SupplyMachine& m) {
  std::vector<int> out;
  for (size_t i = 0; i < m.Slots()->ChildCount(); ++i)
    if (SupplyMachine::IsFilled(*m.Slots()->Child(i))) out.push_back(static_cast<int>(i));
  return out;
}
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i < to; ++i) out.push_back(i);
  return out;
}

class EachMachine : public testing::TestWithParam<MachineCase> {};

TEST_P(EachMachine, StartsFullWithTwentyDisplayItemsAndItsBarHidden) {
  const MachineCase c = GetParam();
  GameWorld g;
  g.RunFor(10);
  SupplyMachine& m = Machine(g, c);
  EXPECT_EQ(m.producedAmount, 20);
  ASSERT_EQ(m.Slots()->ChildCount(), 20u);
  for (engine::Node* slot : m.Slots()->Children()) {
    ASSERT_EQ(slot->ChildCount(), 1u);
    EXPECT_EQ(slot->Child(0)->Name(), c.display);
  }
  EXPECT_FALSE(Widget(m).ActiveSelf());
  EXPECT_EQ(m.collectSlider->type, engine::Image::Type::Filled);
}

TEST_P(EachMachine, StandingOnThePadHandsOneOverAtOnceThenOnePerIntervalUpToCapacity) {
  const MachineCase c = GetParam();
  GameWorld g;
  g.Frames(2);
  PlayerManager& p = *g.Player();
  SupplyMachine& m = Machine(g, c);
  // Every frame: when the count rose.
  std::vector<double> joined;
  int32_t last = 0;
  bool shownAtFirst = false;
  const engine::Vec3 pad = PadOf(g, c);
  for (int i = 0; i < 6000 && joined.size() < 12; ++i) {
    const engine::Vec3 at = p.GetNode().Position();
    const engine::Vec2 d{pad.x - at.x, pad.z - at.z};
    if (glm::length(d) > 0.1f)
      g.Steer(glm::normalize(d));
    else
      g.Release();
    g.Frame();
    if (p.stackedAmount != last) {
      if (joined.empty()) shownAtFirst = Widget(m).ActiveSelf();
      last = p.stackedAmount;
      joined.push_back(g.Time());
    }
    if (!joined.empty() && g.Time() - joined.back() > 3) break;
  }
  ASSERT_EQ(joined.size(), 10u) << "a level-1 stack holds 10";
  EXPECT_TRUE(shownAtFirst);
  for (size_t i = 1; i < joined.size(); ++i) EXPECT_NEAR(joined[i] - joined[i - 1], 0.9, 0.02);
  EXPECT_EQ(CarriedOfKind(p, c), 10u);
  EXPECT_EQ(NeedChild(p.GetNode(), "StackPoint").ChildCount(), 10u);
  // Ten left the shelf; the 3 s ticks since the first regrew the front.
  EXPECT_EQ(m.producedAmount, static_cast<int32_t>(Filled(m).size()));
  EXPECT_GE(m.producedAmount, 10);
  EXPECT_LT(m.producedAmount, 20);
  EXPECT_EQ(p.anim->CurrentState("Upper"), "UpperHold");
  // A full stack only waits: the bar keeps what it had.
  const float fill = m.collectSlider->fillAmount;
  g.RunFor(0.95);
  EXPECT_EQ(p.stackedAmount, 10);
  EXPECT_EQ(m.collectSlider->fillAmount, fill);
}

TEST_P(EachMachine, LeavingMidIntervalStopsResetsAndHidesTheBarAndComingBackHandsOverAtOnce) {
  const MachineCase c = GetParam();
  GameWorld g;
  g.Frames(2);
  PlayerManager& p = *g.Player();
  SupplyMachine& m = Machine(g, c);
  ASSERT_TRUE(WalkTo(g, PadOf(g, c)));
  ASSERT_TRUE(g.RunUntil([&] { return p.stackedAmount == 2; }, 2));
  g.RunFor(0.4);  // halfway to the third
  EXPECT_GT(m.collectSlider->fillAmount, 0.3f);
  EXPECT_TRUE(Widget(m).ActiveSelf());
  ASSERT_TRUE(WalkTo(g, PadOf(g, c) + engine::Vec3(0, 0, -3)));
  EXPECT_EQ(m.collectSlider->fillAmount, 0);
  EXPECT_FALSE(Widget(m).ActiveSelf());
  g.RunFor(3);
  EXPECT_EQ(p.stackedAmount, 2);
  EXPECT_EQ(m.collectSlider->fillAmount, 0);

  // Back on the pad: the next one comes in the step she enters.
  const engine::Vec3 pad = PadOf(g, c);
  int frames = 0;
  while (p.stackedAmount == 2 && frames++ < 600) {
    const engine::Vec3 at = p.GetNode().Position();
    g.Steer(glm::normalize(engine::Vec2(pad.x - at.x, pad.z - at.z)));
    g.Frame();
  }
  EXPECT_EQ(p.stackedAmount, 3);
  EXPECT_TRUE(Widget(m).ActiveSelf());
  EXPECT_LT(m.collectSlider->fillAmount, 0.1f);
}

TEST_P(EachMachine, EmptyAfterTwentyThenRegrowsOnePerTickFrontSlotFirst) {
  const MachineCase c = GetParam();
  GameWorld g;
  g.Frames(2);
  SupplyMachine& m = Machine(g, c);
  // On the 3 s tick of the production routine, so the next tick is 3 s away.
  g.RunFor(3.0 - g.Time() + 0.05);
  for (int i = 0; i < 3; ++i) m.Collect();
  EXPECT_EQ(Filled(m), Range(3, 20));
  EXPECT_EQ(m.producedAmount, 17);
  g.RunFor(2.9);
  EXPECT_EQ(m.producedAmount, 17);
  g.RunFor(0.1);
  EXPECT_EQ(m.producedAmount, 18);
  std::vector<int> expect = Range(3, 20);
  expect.insert(expect.begin(), 0);
  EXPECT_EQ(Filled(m), expect);
  // It grows in with a swell past its size, out of its slot's display pose.
  ASSERT_TRUE(SupplyMachine::IsFilled(*m.Slots()->Child(0)));
  engine::Node& grown = *m.Slots()->Child(0)->Child(0);
  EXPECT_EQ(grown.Name(), c.display);
  EXPECT_NEAR(glm::length(grown.LocalPosition() - engine::Vec3(0, c.displayY, 0)), 0, 1e-5f);
  g.RunFor(0.2);
  EXPECT_GT(grown.LocalScale().x, c.grown);
  g.RunFor(0.15);
  EXPECT_NEAR(grown.LocalScale().x, c.grown, 1e-5f);
  EXPECT_NEAR(grown.LocalScale().y, c.grown, 1e-5f);

  // The next hand-over takes the new front item, not an older one further back.
  const engine::Vec3 slot0 = m.Slots()->Child(0)->Position();
  m.Collect();
  EXPECT_EQ(Filled(m), Range(3, 20));
  std::vector<engine::Node*> spawned;
  for (engine::Node* r : g.World().Roots())
    if (r->Name() == c.item && !r->IsDestroyed()) spawned.push_back(r);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_NEAR(glm::length(spawned[0]->Position() - slot0), 0, 1e-5f);
  g.Frame();

  for (int i = 0; i < 17; ++i) m.Collect();
  EXPECT_EQ(m.producedAmount, 0);
  EXPECT_TRUE(Filled(m).empty());
  g.Frame();
  const int32_t carried = g.Player()->stackedAmount;
  m.Collect();  // an empty machine hands nothing over
  g.Frame();
  EXPECT_EQ(g.Player()->stackedAmount, carried);
  EXPECT_EQ(m.producedAmount, 0);
  g.RunFor(3 * 5);
  EXPECT_EQ(m.producedAmount, 5);
  EXPECT_EQ(Filled(m), Range(0, 5));
}

TEST_P(EachMachine, AtAnEmptyMachineTheBarKeepsFillingAndNothingComes) {
  const MachineCase c = GetParam();
  GameWorld g;
  g.Frames(2);
  SupplyMachine& m = Machine(g, c);
  // Empty for the whole test: what regrows while she walks there and waits goes at once.
  auto empty = [&m] {
    for (engine::Node* slot : m.Slots()->Children())
      if (engine::Node* item = slot->Child(0)) {
        item->SetParent(nullptr);
        item->Destroy();
      }
    m.producedAmount = 0;
  };
  empty();
  engine::Animator& anim = *g.Player()->anim;
  ASSERT_TRUE(WalkTo(g, PadOf(g, c) + engine::Vec3(0, 0, -2.5f)));
  anim.ClearReceivedTriggers();
  // Two intervals on the pad, noting the bar's lowest and highest fill.
  const engine::Vec3 pad = PadOf(g, c);
  // 2.5 units at the run speed: well within 2 s.
  for (int i = 0; i < 120 && !Widget(m).ActiveSelf(); ++i) {
    const engine::Vec3 at = p(g).GetNode().Position();
    g.Steer(glm::normalize(engine::Vec2(pad.x - at.x, pad.z - at.z)));
    g.Frame();
    empty();
  }
  ASSERT_TRUE(Widget(m).ActiveSelf()) << "the bar never showed while she stood on the pad";
  g.Release();
  float lowest = 1, highest = 0;
  int restarts = 0;
  float last = m.collectSlider->fillAmount;
  for (int i = 0; i < 120; ++i) {
    g.Frame();
    empty();
    const float f = m.collectSlider->fillAmount;
    if (f < last) ++restarts;
    last = f;
    lowest = std::min(lowest, f);
    highest = std::max(highest, f);
  }
  EXPECT_EQ(p(g).stackedAmount, 0);
  EXPECT_EQ(restarts, 2);
  EXPECT_LT(lowest, 0.05f);
  EXPECT_GT(highest, 0.95f);
  // Each step found the stack empty and asked for the hold pose again, also
  // after her empty-handed stop had let her arms down.
  EXPECT_EQ(anim.ReceivedTriggers(),
            (std::vector<std::string>{"LowerRun", "UpperRun", "UpperHold", "LowerIdle", "UpperIdle",
                                      "UpperHold", "UpperHold"}));
  EXPECT_EQ(anim.CurrentState("Upper"), "UpperHold");
}

// Out-back from 0 to 1: the swell past the end that a grown item shows.
float OutBack(float f) {
  const float u = f - 1;
  return 1 + 2.70158f * u * u * u + 1.70158f * u * u;
}

// Three taken from a full shelf regrow on the next three 3 s ticks, front
// slot first: each from nothing to its size in 0.3 s, swelling past it on the
// out-back curve, standing at its slot's display pose all along.
TEST_P(EachMachine, RegrowsOnePerTickFrontFirstEachGrowingFromNothingWithASwell) {
  const MachineCase c = GetParam();
  GameWorld g;
  const double enabled = g.Time() + nursery_test::kFrame;  // the first frame starts it
  g.RunFor(1);
  SupplyMachine& m = Machine(g, c);
  for (int i = 0; i < 3; ++i) m.Collect();
  ASSERT_EQ(Filled(m), Range(3, 20));
  // Each front slot's display item from the frame it appears.
  struct Grown {
    double seen = -1;
    engine::Handle<engine::Node> item;
    nursery_test::Track<float> scale;
    nursery_test::Track<engine::Vec3> local;
  };
  std::vector<Grown> slots(3);
  std::vector<std::pair<double, int32_t>> counts;
  while (g.Time() < enabled + 12.5) {
    g.Frame();
    for (size_t i = 0; i < 3; ++i) {
      engine::Node* slot = m.Slots()->Child(i);
      if (slots[i].seen < 0 && SupplyMachine::IsFilled(*slot)) {
        slots[i].seen = g.Time();
        slots[i].item = slot->Child(0)->GetHandle();
      }
      if (engine::Node* item = slots[i].item.Get()) {
        EXPECT_EQ(item->LocalScale().x, item->LocalScale().z);
        slots[i].scale.Add(g.Time(), item->LocalScale().x);
        slots[i].local.Add(g.Time(), item->LocalPosition());
      }
    }
    if (counts.empty() || counts.back().second != m.producedAmount)
      counts.push_back({g.Time(), m.producedAmount});
  }
  // On the ticks 3, 6 and 9 s after the machine started, one each, and no more.
  const std::vector<std::pair<double, int32_t>> ticks = {
      {enabled + 3, 18}, {enabled + 6, 19}, {enabled + 9, 20}};
  ASSERT_EQ(counts.size(), 4u);
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(counts[k + 1].first, ticks[k].first, nursery_test::kFrame * 0.51);
    EXPECT_EQ(counts[k + 1].second, ticks[k].second);
    const Grown& s = slots[k];
    ASSERT_TRUE(s.item);
    EXPECT_EQ(s.item->Name(), c.display);
    EXPECT_NEAR(s.seen, ticks[k].first, nursery_test::kFrame * 0.51);
    const double o = s.seen - nursery_test::kFrame;  // the tween's first step is in that frame
    for (double at : {1.0 / 60, 0.075, 0.15, 0.225, 0.3}) {
      const auto& [t, scale] = s.scale.Near(o + at);
      EXPECT_NEAR(scale, c.grown * OutBack(float((t - o) / 0.3)), 2e-3f) << at;
    }
    EXPECT_EQ(s.scale.Samples().back().second, c.grown);
    for (const auto& [t, p] : s.local.Samples())
      EXPECT_LT(glm::distance(p, engine::Vec3(0, c.displayY, 0)), 1e-6f) << t - o;
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, EachMachine, testing::Values(kMilk, kCookie),
                         [](const auto& info) { return std::string(info.param.name); });

struct PulseCase {
  const char* name;
  int32_t stored;  // "vibration"
  std::vector<int64_t> lengths;
};
// Cases print by name in test lists and failures.
void PrintTo(const PulseCase& c, std::ostream* os) {
  *os << c.name;
}

class HandOverPulses : public testing::TestWithParam<PulseCase> {};

TEST_P(HandOverPulses, AMediumPulseOnEitherSideOfEachHandOverOnlyWithVibrationOn) {
  const PulseCase c = GetParam();
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"vibration", c.stored}})));
  g.Frames(2);
  engine::RecordingVibratorBackend& rec = *g.World().GetVibrator().Recorder();
  rec.Clear();
  ASSERT_TRUE(WalkTo(g, PadOf(g, kMilk)));
  ASSERT_TRUE(g.RunUntil([&] { return g.Player()->stackedAmount == 2; }, 2));
  EXPECT_EQ(rec.Lengths(), c.lengths);
  // An empty machine gives no pulse.
  rec.Clear();
  SupplyMachine& m = Machine(g, kMilk);
  while (m.producedAmount > 0) m.Collect();
  rec.Clear();
  m.Collect();
  EXPECT_TRUE(rec.Lengths().empty());
}

INSTANTIATE_TEST_SUITE_P(Vibration, HandOverPulses,
                         testing::Values(PulseCase{"On", 1, {50, 50, 50, 50}},
                                         PulseCase{"Off", 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MachineVolume, OnlyThePlayerStartsAndStopsCollecting) {
  GameWorld g;
  g.Frames(2);
  SupplyMachine& m = Machine(g, kMilk);
  // A moving body of another tag crosses the pad.
  engine::Node& cart = g.World().CreateNode("Cart");
  cart.SetTag("Milk");
  cart.SetPosition(PadOf(g, kMilk) + engine::Vec3(-3, 0.5f, 0));
  engine::Rigidbody& rb = cart.AddComponent<engine::Rigidbody>();
  cart.AddComponent<engine::BoxCollider>(engine::Vec3(0.5f));
  rb.velocity = {3, 0, 0};
  g.RunFor(2);
  ASSERT_GT(cart.Position().x, PadOf(g, kMilk).x + 2);
  EXPECT_EQ(m.producedAmount, 20);
  EXPECT_EQ(g.Player()->stackedAmount, 0);
  EXPECT_FALSE(Widget(m).ActiveSelf());
}

// A scene whose shelf holds fewer items than the count says: the count was
// 20 from the start but only `filled` slots hold a display item.
class ShortShelf : public testing::TestWithParam<int> {};

TEST_P(ShortShelf, ACountAboveTheFilledSlotsIsPutRightInsteadOfHandingNothingForEver) {
  const int filled = GetParam();
  GameWorld g;
  g.Frames(2);
  SupplyMachine& m = Machine(g, kMilk);
  for (size_t i = 0; i < 20 - static_cast<size_t>(filled); ++i) {
    engine::Node* item = m.Slots()->Child(19 - i)->Child(0);
    item->SetParent(nullptr);
    item->Destroy();
  }
  g.Frame();
  ASSERT_EQ(m.producedAmount, 20);
  for (int i = 0; i < filled; ++i) m.Collect();
  g.Frame();
  EXPECT_EQ(g.Player()->stackedAmount, filled);
  EXPECT_EQ(m.producedAmount, 20 - filled);
  engine::RecordingVibratorBackend& rec = *g.World().GetVibrator().Recorder();
  rec.Clear();
  m.Collect();  // finds no filled slot
  g.Frame();
  EXPECT_EQ(g.Player()->stackedAmount, filled);
  EXPECT_EQ(m.producedAmount, 0);
  EXPECT_TRUE(rec.Pulses().empty());
  // From here the count follows the shelf again.
  g.RunFor(6.05);
  EXPECT_EQ(m.producedAmount, static_cast<int32_t>(Filled(m).size()));
  EXPECT_EQ(m.producedAmount, 2);
  m.Collect();
  g.Frame();
  EXPECT_EQ(g.Player()->stackedAmount, filled + 1);
}

INSTANTIATE_TEST_SUITE_P(Filled, ShortShelf, testing::Values(0, 5),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
