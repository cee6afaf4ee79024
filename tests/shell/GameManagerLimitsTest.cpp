// The game manager's level and money at the ends of their 32-bit range: a
// level-up or a payment never wraps a saved figure round to the other end.
#include <gtest/gtest.h>

#include <limits>

#include "shell/DataManager.h"
#include "shell/GameManager.h"
#include "tests/support/GameWorld.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

// Adds to saved figures near the ends of int32_t and checks that they stop there. Each case builds
// a world of two nodes, makes one call on the game manager and compares the figure held by both
// managers, and for a level the stored one too. A fresh world per case keeps one case's figures
// out of the next.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

engine::SceneBuilder Managers(int32_t money) {
  return [=](engine::World& w) {
    // The money is set before the game manager is added, because that one reads the data manager
    // as it is created.
    w.CreateNode("data").AddComponent<DataManager>().money = money;
    w.CreateNode("game").AddComponent<GameManager>();
  };
}

TEST(GameManagerLimits, LevelUpStopsAtTheTopOfTheRange) {
  struct Case {
    int32_t saved, expected;
  } cases[] = {{2, 3}, {kMax - 1, kMax}, {kMax, kMax}, {kMin, 2}};  // a level reads from 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    GameWorld g(
        GameWorldOptions().WithStore(SavedData({{"level", c.saved}})).WithScene(Managers(0)));
    GameManager::instance->LevelUp();
    EXPECT_EQ(GameManager::instance->level, c.expected);
    EXPECT_EQ(DataManager::instance->level, c.expected);
    EXPECT_EQ(g.StoreData()->at("level"), c.expected);
  }
}

TEST(GameManagerLimits, AddMoneySaturatesBothWays) {
  // Opposite signs cannot overflow: kMax + kMin is exactly -1, so that case must come out
  // unclamped.
  struct Case {
    int32_t money, add, expected;
  } cases[] = {{10, 5, 15},      {kMax, 1000, kMax}, {kMax - 3, 5, kMax},
               {kMin, -1, kMin}, {-5, kMin, kMin},   {kMax, kMin, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.money << " + " << c.add);
    GameWorld g(GameWorldOptions().WithScene(Managers(c.money)));
    GameManager::instance->AddMoney(c.add);
    EXPECT_EQ(GameManager::instance->money, c.expected);
    EXPECT_EQ(DataManager::instance->money, c.expected);
  }
}

}  // namespace
