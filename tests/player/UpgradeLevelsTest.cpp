// Stored upgrade levels outside 1..5: every derived figure uses the level
// clamped to 1..5, while the price label still says "MAX" from 5 up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerManager.h"
#include "shell/UIManager.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

// Runs one table of stored levels through two layers that must agree. The first test asks
// PlayerManager's static functions for the figures directly. The second saves the same number as
// both upgrade levels, starts a whole game world and reads the player's fields and the upgrade
// bars and labels. Each row holds the raw stored number beside the results expected after
// clamping, so rows on the same side of the range share their figures.
struct StoredLevel {
  const char* name;
  int32_t stored;
  int32_t capacity, price;
  float interval, fill;
  const char* label;
};
// Cases print by name in test lists and failures.
void PrintTo(const StoredLevel& c, std::ostream* os) {
  *os << c.name;
}

class StoredUpgradeLevel : public testing::TestWithParam<StoredLevel> {};

TEST_P(StoredUpgradeLevel, DerivedFiguresUseTheClampedLevel) {
  const StoredLevel c = GetParam();
  EXPECT_EQ(PlayerManager::StackCapacity(c.stored), c.capacity);
  EXPECT_EQ(PlayerManager::UpgradePrice(c.stored), c.price);
  // Intervals are compared with a small tolerance because a computed float may differ from the
  // literal in its last bits.
  EXPECT_FLOAT_EQ(PlayerManager::CollectInterval(c.stored), c.interval);
  EXPECT_GT(PlayerManager::CollectInterval(c.stored), 0.0f);
  EXPECT_EQ(PlayerManager::UpgradeCostText(c.stored), c.label);
}

TEST_P(StoredUpgradeLevel, TheSceneShowsAndUsesTheClampedFigures) {
  const StoredLevel c = GetParam();
  // One row sets both upgrades, so the two bars and the two labels are held to the same expected
  // values.
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{"stackAmountLevel", c.stored}, {"stackCollectSpeedLevel", c.stored}})));
  g.RunFor(0.5);  // the bars fill over 0.4 s
  PlayerManager& p = *g.Player();
  VrellTemplate::UIManager& ui = *g.Ui();
  // The levels themselves are read within 1..5.
  EXPECT_EQ(p.stackAmountLevel, std::clamp(c.stored, 1, 5));
  EXPECT_EQ(p.stackCollectSpeedLevel, std::clamp(c.stored, 1, 5));
  EXPECT_FLOAT_EQ(p.milkCollectDuration, c.interval);
  EXPECT_FLOAT_EQ(p.cookieCollectDuration, c.interval);
  EXPECT_NEAR(ui.stackAmountProgressImage->fillAmount, c.fill, 1e-6f);
  EXPECT_NEAR(ui.collectSpeedProgressImage->fillAmount, c.fill, 1e-6f);
  EXPECT_EQ(ui.stackAmountUpgradeCost->text, c.label);
  EXPECT_EQ(ui.collectSpeedUpgradeCost->text, c.label);
}

// The ends of the 32-bit range would expose arithmetic done before the clamp, such as kMin - 1
// overflowing.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The valid rows fit steps from level 1: level 4 is three steps up, giving capacity 10 + 3 * 2 =
// 16, price 25 + 3 * 15 = 70, interval 0.9 - 0.3 = 0.6 and fill 3 / 4 = 0.75.
INSTANTIATE_TEST_SUITE_P(Levels, StoredUpgradeLevel,
                         testing::Values(StoredLevel{"Zero", 0, 10, 25, 0.9f, 0, "25"},
                                         StoredLevel{"Negative", -3, 10, 25, 0.9f, 0, "25"},
                                         StoredLevel{"Lowest", kMin, 10, 25, 0.9f, 0, "25"},
                                         StoredLevel{"One", 1, 10, 25, 0.9f, 0, "25"},
                                         StoredLevel{"Four", 4, 16, 70, 0.6f, 0.75f, "70"},
                                         StoredLevel{"Five", 5, 18, 85, 0.5f, 1, "MAX"},
                                         StoredLevel{"Seven", 7, 18, 85, 0.5f, 1, "MAX"},
                                         StoredLevel{"Highest", kMax, 18, 85, 0.5f, 1, "MAX"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
