// The simulator's autopilot plays the real nursery: over a quarter of an hour
// no promise of the game breaks, a new player's first site comes quickly and
// the families pay.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/sim/Simulator.h"

namespace {

class QuarterHour : public ::testing::TestWithParam<uint64_t> {};

TEST_P(QuarterHour, NoPromiseBreaksAndTheNurseryGrows) {
  sim::SimOptions o;
  o.minutes = 15;
  o.seed = GetParam();
  sim::Simulator simulator(o);
  const sim::SimReport r = simulator.Run();
  SCOPED_TRACE(r.ToText());
  for (const auto& i : r.invariants) EXPECT_FALSE(i.firstFailedFrame) << i.name << ": " << i.detail;
  ASSERT_FALSE(r.sites.empty());
  ASSERT_TRUE(r.sites.front().builtAt) << r.sites.front().key;
  EXPECT_LE(*r.sites.front().builtAt, 180.0) << "the first site comes within three minutes";
  // Every ordinary site is either built or the report says why not.
  for (const auto& s : r.sites) EXPECT_TRUE(s.builtAt || !s.why.empty()) << s.key;
  EXPECT_GE(r.familiesPaid, 1);
  // The autopilot keeps the seats fed: most visits end happy.
  EXPECT_GT(r.visitsHappy, r.visitsAngry + r.visitsUnfed);
  EXPECT_LE(r.banknotesPlaced, r.banknotesSent);
  EXPECT_LE(r.banknotesCollected, r.banknotesThrown - r.banknotesRefused);
  EXPECT_NEAR(r.simulatedSeconds, 900.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Seeds, QuarterHour, ::testing::Values(7u, 20261223u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

// The busiest scene, for the sanitizer builds above all: everything built and
// every family out.
TEST(Simulator, TheAllUnlockedNurseryRunsCleanForFiveMinutes) {
  sim::SimOptions o;
  o.minutes = 5;
  o.seed = 3;
  o.allUnlocked = true;
  sim::Simulator simulator(o);
  const sim::SimReport r = simulator.Run();
  SCOPED_TRACE(r.ToText());
  EXPECT_TRUE(r.AllHeld());
  for (const auto& s : r.sites) EXPECT_TRUE(s.builtAt) << s.key << " was stored as built";
  EXPECT_GE(r.familiesPaid, 4);
  // Six seats at once are within one player's reach.
  EXPECT_GT(r.visitsHappy, 3 * (r.visitsAngry + r.visitsUnfed));
  EXPECT_GT(r.maxNodes, 0u);
}

// Other tools read the JSON report by these names.
TEST(SimReport, JsonCarriesTheNamedFields) {
  sim::SimReport r;
  r.seed = 7;
  r.simulatedSeconds = 600;
  r.wallSeconds = 0.5;
  r.sites.push_back({"site-seats-b", 10, 74.2, ""});
  r.sites.push_back({"site-seats-c", 50, std::nullopt, "never opened"});
  r.upgrades.push_back({"stackAmountLevel", 2, 210.5});
  r.walletPerMinute = {0, 6};
  r.walletPerSecond = {0, 0, 1};
  r.perMinute.visitsHappy = {2, 3};
  r.perMinute.visitsAngry = {0, 1};
  r.perMinute.visitsUnfed = {1, 0};
  r.perMinute.familiesPaid = {0, 2};
  r.stateHash = "0x00000000000000ff";
  r.invariants.push_back({"money conserved", std::nullopt, ""});
  r.invariants.push_back({"wallet never negative", 42, "wallet -1"});
  const auto j = nlohmann::json::parse(r.ToJson());
  EXPECT_EQ(j["seed"], 7);
  EXPECT_DOUBLE_EQ(j["speedup"].get<double>(), 1200.0);
  EXPECT_EQ(j["sites"][0]["built_at_s"], 74.2);
  EXPECT_TRUE(j["sites"][1]["built_at_s"].is_null());
  EXPECT_EQ(j["upgrades"][0]["key"], "stackAmountLevel");
  EXPECT_EQ(j["wallet_per_minute"].size(), 2u);
  // What the chart script draws.
  EXPECT_EQ(j["wallet_per_second"].size(), 3u);
  EXPECT_EQ(j["visits_per_minute"]["happy"][1], 3);
  EXPECT_EQ(j["visits_per_minute"]["angry"][1], 1);
  EXPECT_EQ(j["visits_per_minute"]["unfed"][0], 1);
  EXPECT_EQ(j["families_paid_per_minute"][1], 2);
  EXPECT_EQ(j["state_hash"], "0x00000000000000ff");
  EXPECT_FALSE(j.contains("replay")) << "an autopilot run replays nothing";
  for (const char* k : {"visits", "families_paid", "items", "banknotes", "max_nodes"})
    EXPECT_TRUE(j.contains(k)) << k;
  EXPECT_EQ(j["banknotes"].size(), 6u);
  EXPECT_TRUE(j["invariants"][0]["held"].get<bool>());
  EXPECT_EQ(j["invariants"][1]["first_failed_frame"], 42);
  EXPECT_FALSE(r.AllHeld());
  // A run without memory samples reports none: its report stays the same for a seed.
  EXPECT_FALSE(j.contains("resident_kb_per_minute"));
}

// Memory samples: one at the start and one after each simulated minute.
TEST(Simulator, MemorySamplesComeOncePerMinute) {
  sim::SimOptions o;
  o.minutes = 2;
  o.seed = 5;
  o.sampleMemory = true;
  sim::Simulator simulator(o);
  const sim::SimReport r = simulator.Run();
  ASSERT_EQ(r.residentKbPerMinute.size(), 3u);
  for (int64_t kb : r.residentKbPerMinute) EXPECT_GT(kb, 0);
  EXPECT_GE(r.peakResidentKb, r.residentKbPerMinute.back());
  const auto j = nlohmann::json::parse(r.ToJson());
  EXPECT_EQ(j["resident_kb_per_minute"].size(), 3u);
}

}  // namespace
