// Building sites on the real scene: paying banknote by banknote from the
// wallet, the building growing in, the saved progress across visits, restarts
// and new runs (nothing that left the wallet is lost), and the upgrade site
// handing its completed price to its playground.
#include <gtest/gtest.h>

#include <string>

#include "families/Playground.h"
#include "platform/ui/Text3D.h"
#include "tests/economy/EconomyTestKit.h"
#include "tests/support/Need.h"

using namespace economy_test;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

const std::string kSeatsB = "site-seats-b";            // price 10, unlocks the two left seats
const std::string kPlaygroundA = "site-playground-a";  // price 30

std::string Missing(GameWorld& g, const std::string& key) {
  return Site(g, key)->moneyText->text;
}
// Stands the nanny on a site's pad and runs the frame in which she arrives.
void StepOn(GameWorld& g, const std::string& key) {
  g.PutCharacter(NeedNode(g, key).Position());
  g.Frame();
}
void StepOff(GameWorld& g) {
  g.PutCharacter({0, 0, 0});
  g.Frame();
}
int32_t Placed(GameWorld& g, const std::string& key) {
  return g.Store().GetInt(key + "_PlacedMoney", -1);
}
engine::Node& SeatsB(GameWorld& g) {
  return NeedNode(g, "SeatsB");
}

struct PaidCase {
  const char* name;
  int32_t vibration;
  size_t lightPulses, successPulses;
};
// Cases print by name in test lists and failures.
void PrintTo(const PaidCase& c, std::ostream* os) {
  *os << c.name;
}

class SitePaidInFull : public testing::TestWithParam<PaidCase> {};

TEST_P(SitePaidInFull, TenBanknotesGoOneByOneAndTheSeatsGrowIn) {
  const PaidCase c = GetParam();
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 25}, {"vibration", c.vibration}})));
  g.Frame();
  EXPECT_EQ(Missing(g, kSeatsB), "10");
  EXPECT_FALSE(SeatsB(g).ActiveSelf());
  engine::Node* seat = g.Find("Seat-0");
  ASSERT_NE(seat, nullptr);
  EXPECT_FALSE(seat->ActiveInHierarchy());
  Pulses(g).Clear();

  StepOn(g, kSeatsB);
  const double entered = g.Time();
  EXPECT_EQ(g.Player()->money, 24);  // the first leaves at once
  EXPECT_EQ(Banknotes(g).size(), 1u);
  g.RunUntil([&] { return g.Time() >= entered + 0.45; });
  EXPECT_EQ(g.Player()->money, 20);  // then one per 0.1 s
  EXPECT_EQ(g.Store().GetInt("money", -1), 20);
  g.RunUntil([&] { return g.Time() >= entered + 0.95; });
  EXPECT_EQ(g.Player()->money, 15);
  EXPECT_EQ(Site(g, kSeatsB)->sentMoney, 10);

  // The last one lands about 1.4 s after stepping on.
  g.RunUntil([&] { return g.Time() >= entered + 1.3; });
  EXPECT_FALSE(Site(g, kSeatsB)->IsBuilt());
  EXPECT_EQ(Missing(g, kSeatsB), "1");
  g.RunUntil([&] { return g.Time() >= entered + 1.43; });
  ASSERT_TRUE(Site(g, kSeatsB)->IsBuilt());
  EXPECT_TRUE(seat->ActiveInHierarchy());
  EXPECT_LT(SeatsB(g).LocalScale().x, 0.9f);  // growing
  EXPECT_EQ(g.Store().GetInt(kSeatsB, 0), 1);
  EXPECT_EQ(Placed(g, kSeatsB), 0);

  g.RunFor(0.6);
  EXPECT_NEAR(SeatsB(g).LocalScale().x, 1, 1e-4f);
  EXPECT_EQ(g.Find(kSeatsB), nullptr);  // the pad shrank away
  EXPECT_EQ(g.Player()->money, 15);
  EXPECT_TRUE(Banknotes(g).empty());

  // A light pulse per banknote sent and the success pulse, all of 25 ms.
  EXPECT_EQ(Pulses(g).Pulses().size(), c.lightPulses + c.successPulses);
  for (const auto& p : Pulses(g).Pulses()) EXPECT_EQ(p.milliseconds, 25);
}

INSTANTIATE_TEST_SUITE_P(Vibration, SitePaidInFull,
                         testing::Values(PaidCase{"On", 1, 10, 1}, PaidCase{"Off", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SitePayment, PaidOverTwoVisitsAndTwoRuns) {
  std::shared_ptr<engine::MemoryStoreBackend::Data> saved;
  {
    GameWorld first(GameWorldOptions().WithStore(SavedData({{"money", 12}})));
    first.Frame();
    EXPECT_EQ(Missing(first, kPlaygroundA), "30");
    StepOn(first, kPlaygroundA);
    first.RunFor(2);
    EXPECT_EQ(first.Player()->money, 0);
    EXPECT_EQ(Missing(first, kPlaygroundA), "18");
    EXPECT_EQ(Placed(first, kPlaygroundA), 12);
    // An empty wallet keeps the routine polling: a banknote picked up meanwhile goes on.
    first.Player()->ChangeMoneyAmount(1);
    first.RunFor(0.7);
    EXPECT_EQ(first.Player()->money, 0);
    EXPECT_EQ(Missing(first, kPlaygroundA), "17");
    StepOff(first);
    first.Player()->ChangeMoneyAmount(5);
    StepOn(first, kPlaygroundA);
    first.RunFor(1.2);
    EXPECT_EQ(Missing(first, kPlaygroundA), "12");
    StepOff(first);
    saved = first.StoreData();
  }
  GameWorld second(GameWorldOptions().WithStore(saved));
  second.Frame();
  EXPECT_EQ(Missing(second, kPlaygroundA), "12");
  EXPECT_EQ(Site(second, kPlaygroundA)->placedMoney, 18);
  second.Player()->ChangeMoneyAmount(40);
  StepOn(second, kPlaygroundA);
  second.RunFor(2.5);
  EXPECT_EQ(second.Find(kPlaygroundA), nullptr);
  EXPECT_EQ(second.Player()->money, 28);
  EXPECT_TRUE(NeedNode(second, "PlaygroundA").ActiveSelf());
  EXPECT_EQ(second.Store().GetInt(kPlaygroundA, 0), 1);
}

TEST(SitePayment, LeavingStopsSendingAtOnceButWhatFliesStillCounts) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 25}})));
  g.Frame();
  StepOn(g, kSeatsB);
  g.RunFor(0.25);  // three have left
  StepOff(g);
  const int32_t left = 25 - g.Player()->money;
  EXPECT_EQ(left, 3);
  g.RunFor(1);
  EXPECT_EQ(g.Player()->money, 22);
  EXPECT_EQ(Site(g, kSeatsB)->placedMoney, 3);
  EXPECT_EQ(Missing(g, kSeatsB), "7");
  EXPECT_EQ(Placed(g, kSeatsB), 3);
}

TEST(SitePayment, AnEmptyWalletSendsNothingAndNeverGoesNegative) {
  GameWorld g;
  g.Frame();
  StepOn(g, kSeatsB);
  g.RunFor(1);
  EXPECT_EQ(g.Player()->money, 0);
  EXPECT_TRUE(Banknotes(g).empty());
  EXPECT_EQ(Missing(g, kSeatsB), "10");
}

TEST(SiteRestore, ABuiltSiteShowsItsBuildingAtOnceWithoutPadOrPulse) {
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{kSeatsB, 1}, {"vibration", 1}, {"site-seats-c", 0}})));
  g.Frame();
  EXPECT_TRUE(SeatsB(g).ActiveSelf());
  EXPECT_EQ(SeatsB(g).LocalScale(), Vec3(1));
  EXPECT_TRUE(NeedNode(g, "Seat-1").ActiveInHierarchy());
  EXPECT_EQ(g.Find(kSeatsB), nullptr);
  EXPECT_TRUE(Pulses(g).Pulses().empty());
  EXPECT_FALSE(g.Store().HasKey(kSeatsB + "_PlacedMoney"));
  // The others still wait.
  EXPECT_FALSE(NeedNode(g, "SeatsC").ActiveSelf());
  EXPECT_EQ(Missing(g, "site-seats-c"), "50");
}

// Restarts and closes while banknotes fly to a site: wallet + placed stays
// what the wallet was, and a price whose last banknotes were in the air is
// built at the next start.
struct ReloadCase {
  const char* name;
  double after;  // seconds on the pad before the reload
  bool newRun;   // a new application run (else the restart button's scene reload)
  bool built;
};
// Cases print by name in test lists and failures.
void PrintTo(const ReloadCase& c, std::ostream* os) {
  *os << c.name;
}

class SiteReloadMidFlight : public testing::TestWithParam<ReloadCase> {};

TEST_P(SiteReloadMidFlight, NoBanknoteThatLeftTheWalletIsLost) {
  const ReloadCase c = GetParam();
  auto g = std::make_unique<GameWorld>(GameWorldOptions().WithStore(SavedData({{"money", 25}})));
  g->Frame();
  StepOn(*g, kSeatsB);
  g->RunUntil([&] { return g->Time() >= 0.0 + c.after; });
  const BuildingSite& before = *Site(*g, kSeatsB);
  ASSERT_GT(before.sentMoney, before.placedMoney);  // some are in the air
  const int32_t sent = before.sentMoney;
  if (c.newRun) {
    auto data = g->StoreData();
    g.reset();
    g = std::make_unique<GameWorld>(GameWorldOptions().WithStore(data));
  } else {
    g->World().LoadScene(0);
  }
  g->Frame();
  const int32_t money = g->Player()->money;
  EXPECT_EQ(money, 25 - sent);
  if (c.built) {
    EXPECT_EQ(g->Store().GetInt(kSeatsB, 0), 1);
    EXPECT_EQ(Placed(*g, kSeatsB), 0);
    g->RunFor(0.6);
    EXPECT_TRUE(SeatsB(*g).ActiveSelf());
    EXPECT_NEAR(SeatsB(*g).LocalScale().x, 1, 1e-4f);
    EXPECT_EQ(g->Find(kSeatsB), nullptr);
  } else {
    EXPECT_EQ(money + Placed(*g, kSeatsB), 25);
    EXPECT_EQ(Site(*g, kSeatsB)->placedMoney, sent);
    EXPECT_EQ(Missing(*g, kSeatsB), std::to_string(10 - sent));
    EXPECT_FALSE(SeatsB(*g).ActiveSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SiteReloadMidFlight,
                         testing::Values(ReloadCase{"RestartWhileFourFly", 0.35, false, false},
                                         ReloadCase{"NewRunWhileFourFly", 0.35, true, false},
                                         ReloadCase{"RestartWhileTheLastFly", 1.0, false, true},
                                         ReloadCase{"NewRunWhileTheLastFly", 1.0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SiteRemoved, ARoutineOutlivingItsSiteSendsNothingMore) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 25}})));
  g.Frame();
  StepOn(g, kSeatsB);
  g.RunFor(0.15);  // two have left
  // The pad is destroyed under the nanny, who stays where she is.
  NeedNode(g, kSeatsB).Destroy();
  const int32_t money = g.Player()->money;
  EXPECT_EQ(money, 23);
  g.RunFor(1);
  EXPECT_EQ(g.Player()->money, money);
  EXPECT_TRUE(Banknotes(g).empty());  // those in the air landed on nothing and went
  EXPECT_FALSE(SeatsB(g).ActiveSelf());
}

// Paying all four ordinary sites in turn with a reload (restart or new run,
// in turn) every fraction of a second: at every reload the wallet, the saved
// paid counts and the prices of the built sites add up to what the wallet held.
TEST(SiteReloads, NothingPaidIsLostWhateverTheMomentOfTheReload) {
  struct Priced {
    std::string key;
    int32_t price;
  };
  const Priced sites[] = {
      {kSeatsB, 10}, {kPlaygroundA, 30}, {"site-seats-c", 50}, {"site-playground-b", 80}};
  const auto worth = [&](GameWorld& g) {
    int32_t sum = g.Store().GetInt("money", 0);
    for (const Priced& s : sites)
      sum +=
          g.Store().GetInt(s.key, 0) == 1 ? s.price : g.Store().GetInt(s.key + "_PlacedMoney", 0);
    return sum;
  };
  auto g = std::make_unique<GameWorld>(GameWorldOptions().WithStore(SavedData({{"money", 200}})));
  int reloads = 0;
  for (int step = 0; step < 200; ++step) {
    g->Frames(2);
    ASSERT_EQ(worth(*g), 200) << "after reload " << reloads;
    const Priced* open = nullptr;
    for (const Priced& s : sites)
      if (g->Store().GetInt(s.key, 0) != 1) {
        open = &s;
        break;
      }
    if (!open) break;
    g->PutCharacter(NeedNode(*g, open->key).Position());
    g->RunFor(0.15 + 0.1 * (step % 7));  // leaves some in the air, some not
    ASSERT_EQ(worth(*g), 200);
    ++reloads;
    if (reloads % 2 == 0) {
      g->World().LoadScene(0);
    } else {
      auto data = g->StoreData();
      g.reset();
      g = std::make_unique<GameWorld>(GameWorldOptions().WithStore(data));
    }
  }
  g->RunFor(1);
  for (const Priced& s : sites) EXPECT_EQ(g->Store().GetInt(s.key, 0), 1) << s.key;
  EXPECT_EQ(g->Player()->money, 30);
  EXPECT_GT(reloads, 20);
}

// The upgrade site of playground A, with the playground built and alive.
Playground& PlaygroundA(GameWorld& g) {
  return NeedOn<Playground>(g, "PlaygroundA");
}
const std::string kUpgradeA = "upgrade-playground-a";

TEST(UpgradeSite, ACompletePriceUpgradesThePlaygroundOnceAndSendingWaitsForANewVisit) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 100}, {kPlaygroundA, 1}})));
  g.Frame();
  ASSERT_TRUE(Site(g, kUpgradeA)->isUpgradeSite);
  EXPECT_EQ(Missing(g, kUpgradeA), "30");  // the level-1 price, shown by the playground

  // She is on the pad in the frame the site would first load: it loads first.
  StepOn(g, kUpgradeA);
  g.RunFor(3.5);
  EXPECT_EQ(PlaygroundA(g).level, 2);
  EXPECT_EQ(g.Store().GetInt("playground-a", 0), 2);
  EXPECT_EQ(g.Player()->money, 70);  // still standing there: nothing more goes
  EXPECT_EQ(Missing(g, kUpgradeA), "50");
  EXPECT_EQ(Placed(g, kUpgradeA), 0);
  EXPECT_FALSE(g.Store().HasKey(kUpgradeA));  // its own key is never written

  StepOff(g);
  StepOn(g, kUpgradeA);
  g.RunFor(0.35);
  EXPECT_EQ(g.Player()->money, 66);
}

// However few banknotes were missing when she stepped on (the first one goes
// inside the step-on itself), a completed upgrade takes exactly those: she
// stays on the pad and nothing more leaves the wallet for the next price.
class UpgradeSiteMissing : public testing::TestWithParam<int32_t> {};

TEST_P(UpgradeSiteMissing, StandingOnTakesExactlyWhatWasMissing) {
  const int32_t missing = GetParam();
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{"money", 100}, {kPlaygroundA, 1}, {kUpgradeA + "_PlacedMoney", 30 - missing}})));
  g.Frames(2);  // the playground, then its upgrade site, come alive
  ASSERT_EQ(Missing(g, kUpgradeA), std::to_string(missing));
  StepOn(g, kUpgradeA);
  g.RunFor(3);
  EXPECT_EQ(PlaygroundA(g).level, 2);
  EXPECT_EQ(g.Player()->money, 100 - missing);
  EXPECT_EQ(Missing(g, kUpgradeA), "50");
  EXPECT_EQ(Placed(g, kUpgradeA), 0);
}

INSTANTIATE_TEST_SUITE_P(Banknotes, UpgradeSiteMissing, testing::Values(1, 2, 3));

TEST(UpgradeSite, APriceCompleteAtLoadUpgradesThePlaygroundThen) {
  // The last banknotes were in the air when the game closed: level 2's price was 50.
  GameWorld g(GameWorldOptions().WithStore(SavedData(
      {{kPlaygroundA, 1}, {"playground-a", 2}, {kUpgradeA + "_PlacedMoney", 50}, {"money", 7}})));
  g.Frames(2);  // the playground comes alive with its built site, then its upgrade site
  EXPECT_EQ(PlaygroundA(g).level, 3);
  EXPECT_EQ(g.Store().GetInt("playground-a", 0), 3);
  EXPECT_EQ(Placed(g, kUpgradeA), 0);
  EXPECT_EQ(Missing(g, kUpgradeA), "70");
  EXPECT_EQ(g.Player()->money, 7);
}

TEST(UpgradeSite, APartPaidPriceShowsWhatIsMissingAfterTheLevelRaise) {
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{kPlaygroundA, 1}, {"playground-a", 3}, {kUpgradeA + "_PlacedMoney", 25}})));
  g.Frames(2);
  EXPECT_EQ(PlaygroundA(g).level, 3);
  EXPECT_EQ(Site(g, kUpgradeA)->requiredMoney, 70);
  EXPECT_EQ(Missing(g, kUpgradeA), "45");
}

}  // namespace
