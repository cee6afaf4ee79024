// Playgrounds on the real scene: the saved level (read into 1..4 whatever is
// stored), the pieces shown, the pairs spawned 0.5 to 2 s apart near the main
// spawn point, the upgrade site's price, and upgrades (paid on the pad, or
// called directly) adding exactly one pair each up to level 4.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/tween/Tweens.h"
#include "platform/ui/Text3D.h"
#include "tests/families/FamiliesTestKit.h"
#include "tests/support/Need.h"

using namespace families_test;

namespace {

struct SavedLevelCase {
  const char* name;
  bool stored;
  int32_t value;
  int32_t level;  // as read
};

void PrintTo(const SavedLevelCase& c, std::ostream* os) {
  *os << c.name;
}

class SavedLevel : public testing::TestWithParam<SavedLevelCase> {};

TEST_P(SavedLevel, ShowsItsPiecesSpawnsItsPairsApartAndPricesItsSite) {
  const SavedLevelCase c = GetParam();
  GameWorld g(WithPlaygroundA(12345, c.stored ? &c.value : nullptr));
  g.Frame();  // the built site shows its playground when first enabled
  Playground& pg = PlaygroundA(g);
  ASSERT_TRUE(pg.GetNode().ActiveInHierarchy());
  EXPECT_EQ(pg.level, c.level);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(pg.GetNode().Child(i)->ActiveSelf(), i < c.level) << "piece " << i;

  // The pairs: the first at once, each further one 0.5 to 2 s after the one before.
  std::vector<double> spawnedAt;
  g.RunUntil(
      [&] {
        while (static_cast<int>(spawnedAt.size()) < SpawnedPairs(pg)) spawnedAt.push_back(g.Time());
        return false;
      },
      2.0 * 4 + 1);
  ASSERT_EQ(static_cast<int>(spawnedAt.size()), c.level);
  EXPECT_LT(spawnedAt[0], 0.05);
  for (size_t i = 1; i < spawnedAt.size(); ++i) {
    EXPECT_GE(spawnedAt[i] - spawnedAt[i - 1], 0.5 - 1e-6) << "pair " << i;
    EXPECT_LE(spawnedAt[i] - spawnedAt[i - 1], 2.0 + 1.0 / 60 + 1e-6) << "pair " << i;
  }
  for (int i = 0; i < c.level; ++i) {
    Mother* m = pg.mothers[i].Get();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->HasBaby());
    ASSERT_NE(m->kid.Get(), nullptr);
    EXPECT_EQ(m->playgroundIndex, i);
    EXPECT_EQ(m->playground.Get(), &pg);
  }

  engine::Node* site = g.Find("upgrade-playground-a");
  if (c.level == 4) {
    EXPECT_EQ(site, nullptr);
  } else {
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(site->ActiveInHierarchy());
    BuildingSite& b = *site->GetComponent<BuildingSite>();
    EXPECT_EQ(b.requiredMoney, 10 + 20 * c.level);
    EXPECT_EQ(b.moneyText->text, std::to_string(10 + 20 * c.level));
  }
  // What was stored stays until an upgrade writes a new level.
  if (c.stored)
    EXPECT_EQ(g.Store().GetInt("playground-a", -99), c.value);
  else
    EXPECT_FALSE(g.Store().HasKey("playground-a"));
}

INSTANTIATE_TEST_SUITE_P(
    Playgrounds, SavedLevel,
    testing::Values(SavedLevelCase{"NeverUpgraded", false, 0, 1}, SavedLevelCase{"Two", true, 2, 2},
                    SavedLevelCase{"Three", true, 3, 3}, SavedLevelCase{"Four", true, 4, 4},
                    SavedLevelCase{"Zero", true, 0, 1}, SavedLevelCase{"Negative", true, -3, 1},
                    SavedLevelCase{"Seven", true, 7, 4},
                    SavedLevelCase{"Largest", true, INT32_MAX, 4},
                    SavedLevelCase{"Smallest", true, INT32_MIN, 1}),
    [](const testing::TestParamInfo<SavedLevelCase>& i) { return std::string(i.param.name); });

TEST(Playground, StaysHiddenAndSpawnsNothingUntilItsSiteIsBuilt) {
  GameWorld g;
  g.RunFor(3);
  engine::Node* pg = g.Find("PlaygroundA");
  ASSERT_NE(pg, nullptr);
  EXPECT_FALSE(pg->ActiveInHierarchy());
  EXPECT_EQ(SpawnedPairs(*pg->GetComponent<Playground>()), 0);
  EXPECT_FALSE(NeedNode(g, "upgrade-playground-a").ActiveInHierarchy());
}

// Paid for during play, the playground grows into view and its first family
// sets off at once; its upgrade site appears with the first price.
TEST(Playground, BuildingItsSiteBringsTheFirstFamily) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 40}})));
  g.Frame();
  Playground& pg = NeedOn<Playground>(g, "PlaygroundA");
  g.PutCharacter(NeedNode(g, "site-playground-a").Position());
  ASSERT_TRUE(g.RunUntil([&] { return pg.GetNode().ActiveInHierarchy(); }, 10));
  EXPECT_EQ(g.Player()->money, 10);
  EXPECT_EQ(pg.level, 1);
  EXPECT_EQ(SpawnedPairs(pg), 1);
  EXPECT_TRUE(pg.GetNode().Child(0)->ActiveSelf());
  EXPECT_FALSE(pg.GetNode().Child(1)->ActiveSelf());
  g.PutCharacter({0, 0, 0});
  g.RunFor(1);
  engine::Node* site = g.Find("upgrade-playground-a");
  ASSERT_NE(site, nullptr);
  EXPECT_TRUE(site->ActiveInHierarchy());
  EXPECT_EQ(site->GetComponent<BuildingSite>()->moneyText->text, "30");
  EXPECT_EQ(SpawnedPairs(pg), 1);
}

TEST(Playground, MothersAppearWithinOneUnitOfTheMainSpawnPoint) {
  GameWorld g(WithPlaygroundA());
  g.Frame();
  Playground& pg = PlaygroundA(g);
  const engine::Vec3 main = g.Player()->motherMainSpawnPoint->Position();
  float minX = 1, maxX = -1;
  for (int n = 0; n < 40; ++n) {
    pg.SpawnKid(n % 4);
    Mother& m = *pg.mothers[n % 4];
    const engine::Vec3 d = m.GetNode().Position() - main;
    EXPECT_LE(std::abs(d.x), 1.0f);
    EXPECT_LE(std::abs(d.z), 1.0f);
    EXPECT_FLOAT_EQ(d.y, 0);
    minX = std::min(minX, d.x);
    maxX = std::max(maxX, d.x);
    // Her kid stands at her side, facing her way.
    Kid& kid = *m.kid;
    EXPECT_EQ(kid.GetNode().Parent(), &m.GetNode());
    EXPECT_NEAR(glm::length(kid.GetNode().Position() - m.kidPoint->Position()), 0, 1e-4f);
  }
  EXPECT_LT(maxX - minX, 2.0f);
  EXPECT_GT(maxX - minX, 1.0f);  // spread over the square, not one spot
}

// Upgrades called as the site calls them: each spawns exactly one pair, in the
// slot numbered by the old level, grows the next piece and prices the next one.
// Counted in the scene, not in the slots: a slot spawned twice shows there.
TEST(Playground, EachUpgradeAddsOnePairAndOnePieceUpToFour) {
  GameWorld g(WithPlaygroundA());
  g.RunFor(0.5);
  Playground& pg = PlaygroundA(g);
  BuildingSite& site = NeedOn<BuildingSite>(g, "upgrade-playground-a");
  ASSERT_EQ(site.requiredMoney, 30);

  for (int32_t from = 1; from <= 3; ++from) {
    SCOPED_TRACE("from level " + std::to_string(from));
    std::vector<Mother*> before;
    for (const auto& m : pg.mothers) before.push_back(m.Get());
    site.sentMoney = site.placedMoney = 5;
    pg.Upgrade();
    EXPECT_EQ(pg.level, from + 1);
    EXPECT_EQ(LiveMothers(g, pg), from + 1);
    EXPECT_EQ(LiveKids(g), from + 1);
    for (int i = 0; i < from; ++i) EXPECT_EQ(pg.mothers[i].Get(), before[i]);
    ASSERT_NE(pg.mothers[from].Get(), nullptr);
    EXPECT_EQ(pg.mothers[from]->playgroundIndex, from);
    EXPECT_EQ(g.Store().GetInt("playground-a"), from + 1);
    engine::Node& piece = *pg.GetNode().Child(from);
    EXPECT_TRUE(piece.ActiveSelf());
    EXPECT_EQ(piece.LocalScale(), engine::Vec3(0));  // grows in
    g.RunFor(0.5);
    EXPECT_NEAR(piece.LocalScale().x, 1, 1e-4f);
    if (from < 3) {
      EXPECT_EQ(site.requiredMoney, 10 + 20 * (from + 1));
      EXPECT_EQ(site.sentMoney, 0);
      EXPECT_EQ(site.placedMoney, 0);
      EXPECT_EQ(site.moneyText->text, std::to_string(10 + 20 * (from + 1)));
    }
  }
  // At four the site shrank away and nothing more happens.
  EXPECT_EQ(g.Find("upgrade-playground-a"), nullptr);
  pg.Upgrade();
  EXPECT_EQ(pg.level, 4);
  EXPECT_EQ(g.Store().GetInt("playground-a"), 4);
  // Long after every wait of the start-up spawning: still four families.
  g.RunFor(3);
  EXPECT_EQ(LiveMothers(g, pg), 4);
  EXPECT_EQ(LiveKids(g), 4);
  EXPECT_EQ(SpawnedPairs(pg), 4);
}

// An upgrade while the start-up spawning still waits between two pairs adds
// one family, not two: every level has exactly `level` pairs whenever the
// upgrade comes. The first case is a close with the last banknote of the
// upgrade in the air: the site completes the upgrade as it loads.
struct MidSpawnCase {
  const char* name;
  int32_t savedLevel;
  int32_t placedOnSite;  // the saved paid count of the upgrade site
  double upgradeAfter;   // seconds after the start of a direct Upgrade(); < 0: none
  int32_t level;         // reached
};

void PrintTo(const MidSpawnCase& c, std::ostream* os) {
  *os << c.name;
}

class UpgradeMidSpawn : public testing::TestWithParam<std::tuple<MidSpawnCase, uint64_t /*seed*/>> {
};

TEST_P(UpgradeMidSpawn, EveryLevelHasExactlyItsPairs) {
  const auto& [c, seed] = GetParam();
  engine::MemoryStoreBackend::Data saved = BuiltPlaygroundA(&c.savedLevel);
  if (c.placedOnSite) saved["upgrade-playground-a_PlacedMoney"] = c.placedOnSite;
  GameWorld g(GameWorldOptions().WithSeed(seed).WithStore(SavedData(saved)));
  g.Frames(2);
  Playground& pg = PlaygroundA(g);
  if (c.upgradeAfter >= 0) {
    g.RunUntil([&] { return g.Time() >= c.upgradeAfter; });
    pg.Upgrade();
  }
  g.RunFor(4 * 2.0 + 1);  // past every wait of the spawning
  EXPECT_EQ(pg.level, c.level);
  EXPECT_EQ(LiveMothers(g, pg), c.level);
  EXPECT_EQ(LiveKids(g), c.level);
  for (int i = 0; i < c.level; ++i) {
    ASSERT_NE(pg.mothers[i].Get(), nullptr) << "slot " << i;
    EXPECT_EQ(pg.mothers[i]->playgroundIndex, i);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Playgrounds, UpgradeMidSpawn,
    testing::Combine(testing::Values(MidSpawnCase{"CompletedAtLoad", 2, 50, -1, 3},
                                     MidSpawnCase{"TwoFramesInFromThree", 3, 0, 2.0 / 60, 4},
                                     MidSpawnCase{"TwoFramesInFromOne", 1, 0, 2.0 / 60, 2},
                                     MidSpawnCase{"MidWaitFromTwo", 2, 0, 0.45, 3}),
                     testing::Values(1, 2, 3, 12345)),
    [](const testing::TestParamInfo<std::tuple<MidSpawnCase, uint64_t>>& i) {
      return std::string(std::get<0>(i.param).name) + "_Seed" +
             std::to_string(std::get<1>(i.param));
    });

// The whole way through the pad: the nanny pays the three prices in turn,
// stepping off and on again between them, and the playground reaches four.
TEST(Playground, PayingTheUpgradeSiteThreeTimesReachesFour) {
  engine::MemoryStoreBackend::Data saved = BuiltPlaygroundA();
  saved["money"] = 30 + 50 + 70 + 5;
  std::shared_ptr<engine::MemoryStoreBackend::Data> data;
  {
    GameWorld g(GameWorldOptions().WithStore(SavedData(saved)));
    Playground& pg = PlaygroundA(g);
    g.RunFor(0.5);
    const engine::Vec3 pad = NeedNode(g, "upgrade-playground-a").Position();
    for (int32_t price : {30, 50, 70}) {
      SCOPED_TRACE("price " + std::to_string(price));
      const int32_t level = pg.level;
      const int32_t wallet = g.Player()->money;
      g.PutCharacter(pad);
      ASSERT_TRUE(g.RunUntil([&] { return pg.level == level + 1; }, 20));
      EXPECT_EQ(wallet - g.Player()->money, price);
      EXPECT_EQ(SpawnedPairs(pg), level + 1);
      g.PutCharacter({0, 0, 0});
      g.RunFor(0.6);
    }
    EXPECT_EQ(pg.level, 4);
    EXPECT_EQ(g.Player()->money, 5);
    EXPECT_EQ(g.Find("upgrade-playground-a"), nullptr);

    data = g.StoreData();
  }
  // The next run finds four pairs and no site.
  GameWorld next(GameWorldOptions().WithStore(data));
  next.RunFor(8);
  EXPECT_EQ(PlaygroundA(next).level, 4);
  EXPECT_EQ(SpawnedPairs(PlaygroundA(next)), 4);
  EXPECT_EQ(next.Find("upgrade-playground-a"), nullptr);
}

}  // namespace
