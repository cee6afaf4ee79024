// Wallet arithmetic: sums stop at the ends of the 32-bit range instead of
// wrapping round (a full wallet plus the developer key must not go negative).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/ui/Text.h"
#include "player/PlayerManager.h"
#include "shell/UIManager.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

// Starts a GameWorld from a saved balance, changes it, and compares the result with the true sum
// held within the int32_t range. The table cases call ChangeMoneyAmount directly and check the
// player, the store and the money text together. The last test reaches the wallet through key
// presses instead.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct SumCase {
  const char* name;
  int32_t before, amount, expected;
};
// Cases print by name in test lists and failures.
void PrintTo(const SumCase& c, std::ostream* os) {
  *os << c.name;
}

class WalletSum : public testing::TestWithParam<SumCase> {};

TEST_P(WalletSum, IsSavedAndShownWithoutWrapping) {
  const SumCase c = GetParam();
  GameWorld g;
  g.Frame();
  // Set in memory: a stored wallet is read from 0 up, but the sum must hold for any.
  g.Player()->money = c.before;
  g.Player()->ChangeMoneyAmount(c.amount);
  EXPECT_EQ(g.Player()->money, c.expected);
  EXPECT_EQ(g.Store().GetInt("money", 0), c.expected);
  EXPECT_EQ(g.Ui()->txtCollectedMoney->text, std::to_string(c.expected));
}

// Only sums outside the range are held at an end: kMin + 2 - 3 is one below the bottom and gives
// kMin, while kMax + kMin is exactly -1 and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, WalletSum,
                         testing::Values(SumCase{"Plain", 5, -3, 2},
                                         SumCase{"UpToTheTop", kMax - 1, 1, kMax},
                                         SumCase{"PastTheTop", kMax, 1000, kMax},
                                         SumCase{"FarPastTheTop", kMax - 5, kMax, kMax},
                                         SumCase{"PastTheBottom", kMin + 2, -3, kMin},
                                         SumCase{"BottomPlusMostNegative", -1, kMin, kMin},
                                         SumCase{"TopTakenAway", kMax, kMin, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starting 10 below the top, the two presses have to add at least 10 between them to end at kMax;
// a sum that wrapped would come out negative.
TEST(WalletSum, TheDeveloperKeyOnAFullWalletKeepsItFull) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", kMax - 10}})));
  g.Frame();
  g.PressKey(engine::Key::A);
  g.PressKey(engine::Key::A);
  EXPECT_EQ(g.Player()->money, kMax);
  EXPECT_EQ(g.Store().GetInt("money", 0), kMax);
}

}  // namespace
