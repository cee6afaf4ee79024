// Every integer the game reads back from its store, at the ends of the 32-bit
// range and of the range a play can reach: a value outside that range is
// played clamped (and drawn so), the saved value is left as it is, and one
// line on standard error names the key. Flags give every value a meaning and
// stay as read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "economy/BuildingSite.h"
#include "families/Playground.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "player/PlayerManager.h"
#include "shell/DataManager.h"
#include "shell/GameManager.h"
#include "shell/MainPanel.h"
#include "shell/TutorialPanel.h"
#include "shell/UIManager.h"
#include "tests/support/GameWorld.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// What the player sees of a key, read off the running scene.
using Probe = std::function<std::string(GameWorld&)>;

std::string LevelShown(GameWorld&) {
  return UIManager::instance->mainPanel->levelText->text;
}
std::string WalletShown(GameWorld&) {
  return UIManager::instance->txtCollectedMoney->text;
}
std::string StackCostShown(GameWorld& g) {
  return std::to_string(g.Player()->stackAmountLevel) + " " +
         UIManager::instance->stackAmountUpgradeCost->text;
}
std::string SpeedCostShown(GameWorld& g) {
  return std::to_string(g.Player()->stackCollectSpeedLevel) + " " +
         UIManager::instance->collectSpeedUpgradeCost->text;
}
// A pad's figure, or "built" once the pad is gone.
Probe PadShown(const std::string& siteKey) {
  return [siteKey](GameWorld& g) -> std::string {
    engine::Node* n = g.Find(siteKey);
    BuildingSite* s = n ? n->GetComponent<BuildingSite>() : nullptr;
    if (!s) return "built";
    return s->moneyText->text + " " + std::to_string(s->placedMoney);
  };
}
// The playground's level and its upgrade pad's figure ("-" once at the top).
std::string PlaygroundShown(GameWorld& g) {
  Playground& p = *g.Find("PlaygroundA")->GetComponent<Playground>();
  engine::Node* pad = g.Find("upgrade-playground-a");
  BuildingSite* s = pad ? pad->GetComponent<BuildingSite>() : nullptr;
  return std::to_string(p.level) + " " + (s ? s->moneyText->text : "-");
}
std::string SampleShown(GameWorld&) {
  TutorialPanel& p = *UIManager::instance->tutorialPanel;
  return p.GetNode().ActiveInHierarchy() ? p.instruction->text : "-";
}
std::string SoundRead(GameWorld&) {
  return DataManager::instance->sound ? "on" : "off";
}
std::string VibrationRead(GameWorld&) {
  return DataManager::instance->vibration ? "on" : "off";
}
std::string SeatsShown(GameWorld& g) {
  return g.Find("SeatsB")->ActiveSelf() ? "seats" : "pad";
}

struct ValueCase {
  const char* name;
  std::string key;
  int32_t stored;
  Probe shown;
  std::string expected;
  bool outOfRange;
  // False where the game itself writes the key at start (a pad paid in full builds).
  bool kept = true;
  engine::MemoryStoreBackend::Data also = {};
};
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

// Ordinary pad "site-seats-b": price 10. Upgrade pad of playground A (built,
// level 1): price 30.
const engine::MemoryStoreBackend::Data kPlaygroundABuilt = {{"site-playground-a", 1}};

const ValueCase kCases[] = {
    {"LevelLowest", "level", kMin, LevelShown, "LEVEL 1", true},
    {"LevelMinusOne", "level", -1, LevelShown, "LEVEL 1", true},
    {"LevelZero", "level", 0, LevelShown, "LEVEL 1", true},
    {"LevelOne", "level", 1, LevelShown, "LEVEL 1", false},
    {"LevelHighest", "level", kMax, LevelShown, "LEVEL 2147483647", false},

    {"WalletLowest", "money", kMin, WalletShown, "0", true},
    {"WalletMinusOne", "money", -1, WalletShown, "0", true},
    {"WalletZero", "money", 0, WalletShown, "0", false},
    {"WalletHighest", "money", kMax, WalletShown, "2147483647", false},

    {"StackLowest", "stackAmountLevel", kMin, StackCostShown, "1 25", true},
    {"StackMinusOne", "stackAmountLevel", -1, StackCostShown, "1 25", true},
    {"StackZero", "stackAmountLevel", 0, StackCostShown, "1 25", true},
    {"StackOne", "stackAmountLevel", 1, StackCostShown, "1 25", false},
    {"StackFive", "stackAmountLevel", 5, StackCostShown, "5 MAX", false},
    {"StackHighest", "stackAmountLevel", kMax, StackCostShown, "5 MAX", true},

    {"SpeedLowest", "stackCollectSpeedLevel", kMin, SpeedCostShown, "1 25", true},
    {"SpeedMinusOne", "stackCollectSpeedLevel", -1, SpeedCostShown, "1 25", true},
    {"SpeedZero", "stackCollectSpeedLevel", 0, SpeedCostShown, "1 25", true},
    {"SpeedOne", "stackCollectSpeedLevel", 1, SpeedCostShown, "1 25", false},
    {"SpeedFive", "stackCollectSpeedLevel", 5, SpeedCostShown, "5 MAX", false},
    {"SpeedHighest", "stackCollectSpeedLevel", kMax, SpeedCostShown, "5 MAX", true},

    {"PlacedLowest", "site-seats-b_PlacedMoney", kMin, PadShown("site-seats-b"), "10 0", true},
    {"PlacedMinusOne", "site-seats-b_PlacedMoney", -1, PadShown("site-seats-b"), "10 0", true},
    {"PlacedZero", "site-seats-b_PlacedMoney", 0, PadShown("site-seats-b"), "10 0", false},
    {"PlacedNine", "site-seats-b_PlacedMoney", 9, PadShown("site-seats-b"), "1 9", false},
    // Paid in full (the last banknote landed as the game closed): built at start.
    {"PlacedPrice", "site-seats-b_PlacedMoney", 10, PadShown("site-seats-b"), "built", false,
     false},
    {"PlacedHighest", "site-seats-b_PlacedMoney", kMax, PadShown("site-seats-b"), "built", true,
     false},

    {"UpgradePlacedLowest", "upgrade-playground-a_PlacedMoney", kMin,
     PadShown("upgrade-playground-a"), "30 0", true, true, kPlaygroundABuilt},
    {"UpgradePlacedMinusOne", "upgrade-playground-a_PlacedMoney", -1,
     PadShown("upgrade-playground-a"), "30 0", true, true, kPlaygroundABuilt},
    {"UpgradePlacedZero", "upgrade-playground-a_PlacedMoney", 0, PadShown("upgrade-playground-a"),
     "30 0", false, true, kPlaygroundABuilt},
    {"UpgradePlacedAlmost", "upgrade-playground-a_PlacedMoney", 29,
     PadShown("upgrade-playground-a"), "1 29", false, true, kPlaygroundABuilt},
    // Paid in full: the playground goes up a level and asks the next price.
    {"UpgradePlacedHighest", "upgrade-playground-a_PlacedMoney", kMax, PlaygroundShown, "2 50",
     true, false, kPlaygroundABuilt},

    {"PlaygroundLowest", "playground-a", kMin, PlaygroundShown, "1 30", true, true,
     kPlaygroundABuilt},
    {"PlaygroundMinusOne", "playground-a", -1, PlaygroundShown, "1 30", true, true,
     kPlaygroundABuilt},
    {"PlaygroundZero", "playground-a", 0, PlaygroundShown, "1 30", true, true, kPlaygroundABuilt},
    {"PlaygroundOne", "playground-a", 1, PlaygroundShown, "1 30", false, true, kPlaygroundABuilt},
    {"PlaygroundFour", "playground-a", 4, PlaygroundShown, "4 -", false, true, kPlaygroundABuilt},
    {"PlaygroundHighest", "playground-a", kMax, PlaygroundShown, "4 -", true, true,
     kPlaygroundABuilt},

    {"SampleLowest", "tutorial-sample", kMin, SampleShown, "TAP & HOLD TO CONTROL", true},
    {"SampleMinusOne", "tutorial-sample", -1, SampleShown, "TAP & HOLD TO CONTROL", true},
    {"SampleZero", "tutorial-sample", 0, SampleShown, "TAP & HOLD TO CONTROL", false},
    {"SampleHighest", "tutorial-sample", kMax, SampleShown, "-", false},

    // Flags: on (or built) only at 1, whatever else is stored.
    {"SoundLowest", "sound", kMin, SoundRead, "off", false},
    {"SoundOne", "sound", 1, SoundRead, "on", false},
    {"SoundHighest", "sound", kMax, SoundRead, "off", false},
    {"VibrationMinusOne", "vibration", -1, VibrationRead, "off", false},
    {"VibrationHighest", "vibration", kMax, VibrationRead, "off", false},
    {"BuiltLowest", "site-seats-b", kMin, SeatsShown, "pad", false, true},
    {"BuiltOne", "site-seats-b", 1, SeatsShown, "seats", false},
    {"BuiltHighest", "site-seats-b", kMax, SeatsShown, "pad", false, true},
};

// The lines of standard error that name `key`.
int LinesNaming(const std::string& err, const std::string& key) {
  std::istringstream in(err);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find("\"" + key + "\"") != std::string::npos) ++n;
  return n;
}

class StoredInteger : public testing::TestWithParam<ValueCase> {};

TEST_P(StoredInteger, IsPlayedWithinItsRangeAndKeptAsStored) {
  const ValueCase& c = GetParam();
  engine::MemoryStoreBackend::Data saved = c.also;
  saved[c.key] = c.stored;
  testing::internal::CaptureStderr();
  std::string err;
  {
    GameWorld g(GameWorldOptions().WithStore(SavedData(saved)));
    g.RunFor(1);  // a pad paid in full is gone after 0.5 s
    EXPECT_EQ(c.shown(g), c.expected);
    // A restart reads the key again, and says nothing more about it.
    GameManager::instance->RestartScene();
    g.RunFor(1);
    EXPECT_EQ(c.shown(g), c.expected);
    if (c.kept) {
      EXPECT_EQ(g.StoreData()->at(c.key), c.stored);
    }
    err = testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(LinesNaming(err, c.key), c.outOfRange ? 1 : 0) << err;
}

INSTANTIATE_TEST_SUITE_P(EveryKey, StoredInteger, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged count never turns into arithmetic that wraps: the pad then takes
// exactly its price from a wallet.
TEST(StoredInteger, APadFromADamagedCountTakesExactlyItsPrice) {
  for (const int32_t stored : {kMin, -1}) {
    SCOPED_TRACE(stored);
    testing::internal::CaptureStderr();
    GameWorld g(GameWorldOptions().WithStore(
        SavedData({{"site-seats-b_PlacedMoney", stored}, {"money", 25}})));
    g.Frame();
    g.PutCharacter(g.Find("site-seats-b")->Position());
    g.RunFor(3);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g.Player()->money, 15);
    EXPECT_TRUE(g.Find("SeatsB")->ActiveSelf());
  }
}

}  // namespace
