// The upgrade board and its panel on the real scene: the pad opens and closes
// the panel (either way mid-tween), the buy buttons charge the wallet and
// raise, show, save and use a level, and refuse at the top or when short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerManager.h"
#include "shell/SoundManager.h"
#include "shell/UIManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Timeline.h"
#include "tests/support/Walking.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::NeedChild;
using nursery_test::SavedData;

namespace {

const engine::Vec3 kOnBoard{-9, 0, 2};
const engine::Vec3 kOffBoard{-6, 0, 0};

engine::Node& Panel(GameWorld& g) {
  return g.Ui()->characterUpgradePanel->GetNode();
}
float PanelScale(GameWorld& g) {
  return Panel(g).LocalScale().x;
}

TEST(UpgradeBoard, WalkingOnOpensThePanelAndWalkingOffClosesIt) {
  GameWorld g;
  g.Frames(2);
  EXPECT_FALSE(Panel(g).ActiveSelf());
  EXPECT_EQ(PanelScale(g), 0);
  // Walk onto the pad with a real drag, from the right of it.
  g.PutCharacter({-6, 0, 2});
  g.Steer({-1, 0});
  ASSERT_TRUE(g.RunUntil([&] { return Panel(g).ActiveSelf(); }, 2));
  g.Release();
  EXPECT_LT(PanelScale(g), 0.5f);
  g.RunFor(0.45);
  EXPECT_FLOAT_EQ(PanelScale(g), 1);
  // A drag over the open panel still steers her off the board.
  g.Steer({1, 0});
  ASSERT_TRUE(g.RunUntil([&] { return PanelScale(g) < 1; }, 2));
  g.Release();
  EXPECT_TRUE(Panel(g).ActiveSelf());  // shrinking, still shown
  g.RunFor(0.45);
  EXPECT_FALSE(Panel(g).ActiveSelf());
  EXPECT_EQ(PanelScale(g), 0);
}

TEST(UpgradeBoard, LeavingWhileItOpensOrComingBackWhileItClosesTakesOverMidWay) {
  GameWorld g;
  g.Frames(2);
  g.PutCharacter(kOnBoard);
  g.RunFor(0.2);
  ASSERT_TRUE(Panel(g).ActiveSelf());
  g.PutCharacter(kOffBoard);
  g.Frames(2);
  const float from = PanelScale(g);
  EXPECT_GT(from, 0.1f);
  g.RunFor(0.45);
  EXPECT_FALSE(Panel(g).ActiveSelf());

  // Back on during the close: the close never completes, so the panel stays.
  g.PutCharacter(kOnBoard);
  g.RunFor(0.5);
  g.PutCharacter(kOffBoard);
  g.RunFor(0.2);
  ASSERT_TRUE(Panel(g).ActiveSelf());
  g.PutCharacter(kOnBoard);
  g.RunFor(1);
  EXPECT_TRUE(Panel(g).ActiveSelf());
  EXPECT_FLOAT_EQ(PanelScale(g), 1);
}

TEST(UpgradeBoard, AnythingButThePlayerCrossesItUnnoticed) {
  GameWorld g;
  g.Frames(2);
  for (const char* tag : {"Milk", "Untagged"}) {
    engine::Node& body = g.World().CreateNode("Visitor");
    body.SetTag(tag);
    body.AddComponent<engine::Rigidbody>();
    body.AddComponent<engine::CapsuleCollider>(0.4f, 1.8f, engine::Vec3(0, 0.9f, 0));
    body.SetPosition(kOnBoard);
    g.RunFor(0.5);
    EXPECT_FALSE(Panel(g).ActiveSelf()) << tag;
    body.Destroy();
    g.RunFor(0.1);
  }
}

TEST(UpgradeBoard, TheCloseButtonClosesThePanelWhileStandingOnTheBoard) {
  GameWorld g;
  g.Frames(2);
  g.PutCharacter(kOnBoard);
  g.RunFor(0.6);
  g.ClickNow(NeedNode(g, "CloseButton"));
  g.RunFor(0.5);
  EXPECT_FALSE(Panel(g).ActiveSelf());
  EXPECT_EQ(g.Player()->GetNode().Position().x, kOnBoard.x);
}

// The overshooting curves of the panel, from 0 to 1.
float OutBack(float f) {
  const float u = f - 1;
  return 1 + 2.70158f * u * u * u + 1.70158f * u * u;
}
float InBack(float f) {
  return 2.70158f * f * f * f - 1.70158f * f * f;
}

// The panel's whole round, frame by frame: stepping on opens it from nothing
// in 0.4 s on the out-back curve; a purchase moves the bar a quarter in 0.4 s
// at an even pace; stepping off shrinks it on the in-back curve and hides it
// at 0.4 s; stepping back on half way scales it up again from where it was.
TEST(UpgradeBoard, OpenBuyCloseAndReopenFollowTheirCurves) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 25 + 40 + 55}})));
  g.RunFor(1);  // the start-up fills have settled
  engine::Image& bar = *g.Ui()->stackAmountProgressImage;
  engine::Node& barBack = *bar.GetNode().Parent();
  nursery_test::Track<float> scale, fill, shown, pop;
  auto run = [&](double seconds) {
    const double end = g.Time() + seconds - 1e-9;
    while (g.Time() < end) {
      g.Frame();
      scale.Add(g.Time(), PanelScale(g));
      fill.Add(g.Time(), bar.fillAmount);
      pop.Add(g.Time(), barBack.LocalScale().x);
      shown.Add(g.Time(), Panel(g).ActiveSelf() ? 1 : 0);
    }
  };
  // Each change starts in the next frame, whose step is the tween's first.
  const double opened = g.Time();
  g.PutCharacter(kOnBoard);
  run(0.6);
  const double bought = g.Time();
  engine::Node& buy = NeedChild(NeedNode(g, "StackAmount"), "BuyButton");
  g.Click(buy);
  run(0.6);
  // Two more levels 0.1 s apart: the last takes the bar on from where it was.
  g.Click(buy);
  run(0.1);
  const double again = g.Time();
  const float barAt = bar.fillAmount;
  g.Click(buy);
  run(0.6);
  const double closed = g.Time();
  g.PutCharacter(kOffBoard);
  run(0.6);
  g.PutCharacter(kOnBoard);
  run(0.2);
  g.PutCharacter(kOffBoard);
  run(0.3);
  const double reopened = g.Time();
  g.PutCharacter(kOnBoard);
  run(0.6);

  // A step on or off the board reaches the panel when the physics step
  // reports the volume's change; the tween's first step is in that frame.
  auto start = [](const nursery_test::Track<float>& track, double after) {
    const float before = track.At(after);
    return track.FirstWhen([before](float v) { return v != before; }, after + 1e-6) -
           nursery_test::kFrame;
  };
  const double lag = start(scale, opened) - opened;
  EXPECT_LE(lag, 2 * nursery_test::kFrame);
  EXPECT_NEAR(start(scale, closed) - closed, lag, 1e-6);
  EXPECT_NEAR(start(fill, bought), bought, 1e-6);  // the press acts in its own frame
  const float back = scale.At(reopened + lag);     // where the return found it
  struct Row {
    const char* what;
    const nursery_test::Track<float>& track;
    double origin;
    std::function<float(float)> value;  // at a fraction of the duration
    double duration = 0.4;
  };
  const Row rows[] = {
      {"opening", scale, opened + lag, OutBack},
      {"bar", fill, bought, [](float f) { return 0.25f * f; }},
      {"bar taken on", fill, again, [barAt](float f) { return barAt + (0.75f - barAt) * f; }},
      {"closing", scale, closed + lag, [](float f) { return 1 - InBack(f); }},
      {"reopening", scale, reopened + lag, [&](float f) { return back + (1 - back) * OutBack(f); }},
      // The bought level's bar pops and settles back.
      {"bar pop", pop, bought, [](float f) { return 1.12f - 0.12f * OutBack(f); }, 0.3},
  };
  for (const Row& r : rows)
    for (double part : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const auto& [t, v] = r.track.Near(r.origin + std::max(part * r.duration, 1.0 / 60));
      EXPECT_NEAR(v, r.value(std::min(1.0f, float((t - r.origin) / r.duration))), 2e-3f)
          << r.what << " at " << part;
    }
  EXPECT_GT(back, 0.5f);
  EXPECT_LT(back, 1);
  // Shown from the first frame on the board; hidden when the close ends, and
  // not at all when a return cut the close short.
  EXPECT_EQ(shown.Near(opened + lag).second, 0);
  EXPECT_EQ(shown.Near(opened + lag + 1.0 / 60).second, 1);
  EXPECT_EQ(shown.Near(closed + lag + 0.4 - 1.0 / 60).second, 1);
  EXPECT_EQ(shown.Near(closed + lag + 0.4).second, 0);
  EXPECT_EQ(shown.FirstWhen([](float s) { return s == 0; }, reopened - 0.3), -1);
  EXPECT_GT(barAt, 0.25f);
  EXPECT_LT(barAt, 0.5f);
  EXPECT_EQ(g.Ui()->stackAmountUpgradeCost->text, "70");
  EXPECT_EQ(g.Player()->money, 0);
}

// One buy press on a panel opened by the board.
struct Purchase {
  const char* name;
  const char* row;  // "StackAmount" or "CollectSpeed"
  int32_t money, stored;
  bool bought;
  int32_t moneyAfter, levelAfter;
  float fillAfter;
  const char* labelAfter;
};
// Cases print by name in test lists and failures.
void PrintTo(const Purchase& c, std::ostream* os) {
  *os << c.name;
}

class BuyPress : public testing::TestWithParam<Purchase> {};

TEST_P(BuyPress, ChargesRaisesShowsSavesAndUsesTheLevelOrDoesNothing) {
  const Purchase c = GetParam();
  const bool speed = std::string(c.row) == "CollectSpeed";
  const char* key = speed ? "stackCollectSpeedLevel" : "stackAmountLevel";
  engine::MemoryStoreBackend::Data saved{{"money", c.money}};
  if (c.stored != 0) saved[key] = c.stored;
  GameWorld g(GameWorldOptions().WithStore(SavedData(saved)));
  g.Frames(2);
  g.PutCharacter(kOnBoard);
  g.RunFor(0.6);
  PlayerManager& p = *g.Player();
  UIManager& ui = *g.Ui();
  const int32_t other = speed ? p.stackAmountLevel : p.stackCollectSpeedLevel;
  const float interval = p.milkCollectDuration;

  engine::Node& row = NeedNode(g, c.row);
  engine::Node& button = *row.FindChild("BuyButton");
  g.Click(button);
  g.Frame();
  // A made purchase chimes and nothing else; a refused one stays silent.
  for (const Sound& s : SoundManager::instance->sounds)
    if (!s.loop) {
      EXPECT_EQ(s.source->IsPlaying(), c.bought && s.name == "buy") << s.name;
    }
  g.RunFor(0.5);  // the bar moves over 0.4 s

  const int32_t level = speed ? p.stackCollectSpeedLevel : p.stackAmountLevel;
  engine::Image& bar = speed ? *ui.collectSpeedProgressImage : *ui.stackAmountProgressImage;
  engine::Text& label = speed ? *ui.collectSpeedUpgradeCost : *ui.stackAmountUpgradeCost;
  EXPECT_EQ(level, c.levelAfter);
  EXPECT_EQ(p.money, c.moneyAfter);
  EXPECT_EQ(ui.txtCollectedMoney->text, std::to_string(c.moneyAfter));
  EXPECT_NEAR(bar.fillAmount, c.fillAfter, 1e-6f);
  EXPECT_EQ(label.text, c.labelAfter);
  EXPECT_EQ(speed ? p.stackAmountLevel : p.stackCollectSpeedLevel, other);
  const auto& store = *g.StoreData();
  if (c.bought) {
    EXPECT_EQ(store.at(key), c.levelAfter);
    EXPECT_EQ(store.at("money"), c.moneyAfter);
  } else {
    EXPECT_EQ(c.stored == 0 ? 0u : 1u, store.count(key));
    if (c.stored != 0) {
      EXPECT_EQ(store.at(key), c.stored);
    }
    EXPECT_EQ(store.at("money"), c.money);
  }
  // The collect intervals follow the speed level at once, and only it.
  const float expected =
      speed && c.bought ? PlayerManager::CollectInterval(c.levelAfter) : interval;
  EXPECT_EQ(p.milkCollectDuration, expected);
  EXPECT_EQ(p.cookieCollectDuration, expected);

  // The next run reads what the purchase saved.
  GameWorld next(GameWorldOptions().WithStore(g.StoreData()));
  next.Frames(2);
  EXPECT_EQ(speed ? next.Player()->stackCollectSpeedLevel : next.Player()->stackAmountLevel,
            c.bought ? c.levelAfter : std::clamp(c.stored == 0 ? 1 : c.stored, 1, 5));
  EXPECT_EQ(next.Player()->money, c.moneyAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuyPress,
    testing::Values(
        Purchase{"OneShortAtLevelOne", "StackAmount", 24, 0, false, 24, 1, 0, "25"},
        Purchase{"ExactlyThePrice", "StackAmount", 25, 0, true, 0, 2, 0.25f, "40"},
        Purchase{"SpeedExactlyThePrice", "CollectSpeed", 25, 0, true, 0, 2, 0.25f, "40"},
        Purchase{"FourToFiveFillsAndSaysMax", "StackAmount", 100, 4, true, 30, 5, 1, "MAX"},
        Purchase{"SpeedFourToFive", "CollectSpeed", 70, 4, true, 0, 5, 1, "MAX"},
        Purchase{"AtFiveNothing", "StackAmount", 1000, 5, false, 1000, 5, 1, "MAX"},
        Purchase{"SpeedAtFiveNothing", "CollectSpeed", 1000, 5, false, 1000, 5, 1, "MAX"},
        // Stored levels out of range are read within 1..5: beyond the top is
        // the top (the stored value stays); below the bottom buys as level 1 does.
        Purchase{"StoredSevenNothing", "StackAmount", 1000, 7, false, 1000, 5, 1, "MAX"},
        Purchase{"StoredHugeNothing", "CollectSpeed", 1000, 2147483647, false, 1000, 5, 1, "MAX"},
        Purchase{"StoredNegativeBuysLevelTwo", "StackAmount", 30, -4, true, 5, 2, 0.25f, "40"},
        Purchase{"ShortAtLevelThree", "CollectSpeed", 54, 3, false, 54, 3, 0.5f, "55"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpgradeBoard, BothTracksToTheTopCost190Each) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 380}})));
  g.Frames(2);
  g.PutCharacter(kOnBoard);
  g.RunFor(0.6);
  for (int i = 0; i < 5; ++i) {
    g.ClickNow(NeedChild(NeedNode(g, "StackAmount"), "BuyButton"));
    g.ClickNow(NeedChild(NeedNode(g, "CollectSpeed"), "BuyButton"));
  }
  EXPECT_EQ(g.Player()->money, 0);
  EXPECT_EQ(g.Player()->stackAmountLevel, 5);
  EXPECT_EQ(g.Player()->stackCollectSpeedLevel, 5);
  EXPECT_EQ(g.Player()->milkCollectDuration, 0.5f);
}

// At a machine, with the panel shown there by hand (the board is elsewhere)
// and its real buy buttons pressed.
class UpgradeAtTheMilkMachine : public testing::Test {
 protected:
  GameWorld g{GameWorldOptions().WithStore(SavedData({{"money", 200}}))};
  std::vector<double> joined;
  void SetUp() override {
    g.Frames(2);
    g.Player()->OpenCharacterUpgradePanel();
    g.RunFor(0.5);
    ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, "MilkMachine")));
  }
  // Frames until she carries `count` items, noting when each item joined
  // from here on (the walk onto the pad may already have brought one).
  void RunUntilStacked(int32_t count, double timeout = 20) {
    const double until = g.Time() + timeout;
    while (g.Player()->stackedAmount < count && g.Time() < until) {
      const int32_t before = g.Player()->stackedAmount;
      g.Frame();
      if (g.Player()->stackedAmount > before) joined.push_back(g.Time());
    }
  }
  void Buy(const char* row) { g.ClickNow(NeedChild(NeedNode(g, row), "BuyButton")); }
};

TEST_F(UpgradeAtTheMilkMachine, AFasterLevelShortensTheWaitFromTheNextCollectStep) {
  RunUntilStacked(g.Player()->stackedAmount + 2);
  g.RunFor(0.3);  // mid-wait
  Buy("CollectSpeed");
  ASSERT_EQ(g.Player()->stackCollectSpeedLevel, 2);
  RunUntilStacked(g.Player()->stackedAmount + 3);
  ASSERT_EQ(joined.size(), 5u);
  EXPECT_NEAR(joined[1] - joined[0], 0.9, 0.02);
  EXPECT_NEAR(joined[2] - joined[1], 0.9, 0.02);  // the wait under way keeps its length
  EXPECT_NEAR(joined[3] - joined[2], 0.8, 0.02);
  EXPECT_NEAR(joined[4] - joined[3], 0.8, 0.02);
}

TEST_F(UpgradeAtTheMilkMachine, ALargerStackTakesTwoMoreOverTwoIntervals) {
  RunUntilStacked(10);
  ASSERT_EQ(g.Player()->stackedAmount, 10);
  g.RunFor(1.5);
  ASSERT_EQ(g.Player()->stackedAmount, 10);  // full
  Buy("StackAmount");
  ASSERT_EQ(g.Player()->stackAmountLevel, 2);
  const double bought = g.Time();
  joined.clear();
  RunUntilStacked(12, 3);
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_LE(joined[0] - bought, 0.9 + 0.02);  // the very next collect step
  EXPECT_NEAR(joined[1] - joined[0], 0.9, 0.02);
  g.RunFor(2);
  EXPECT_EQ(g.Player()->stackedAmount, 12);
}

}  // namespace
