// The data manager's settings against the saved store.
#include <gtest/gtest.h>

#include "shell/DataManager.h"
#include "tests/support/GameWorld.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

// Builds a scene with just the data manager and checks both directions of its link with the saved
// store: what it reads at start-up and what its setters write. Reading happens while the world is
// constructed, so a test prepares the store beforehand and can look at the fields straight away.
// Setters change the field and save at once, which lets a later world on the same data pick up the
// values.
engine::SceneBuilder DataScene() {
  return [](engine::World& w) { w.CreateNode("data").AddComponent<DataManager>(); };
}

// Missing keys fall back to defaults, and these defaults stay in memory until a setter is called.
TEST(SavedSettings, EmptyStoreGivesLevelOneSoundAndVibrationOn) {
  GameWorld g(GameWorldOptions().WithScene(DataScene()));
  ASSERT_TRUE(DataManager::instance);
  EXPECT_EQ(DataManager::instance->level, 1);
  EXPECT_TRUE(DataManager::instance->sound);
  EXPECT_TRUE(DataManager::instance->vibration);
  // Reading writes nothing.
  EXPECT_TRUE(g.StoreData()->empty());
}

// Pairs raw stored integers with the booleans they should load as.
struct StoredSetting {
  const char* name;
  int32_t sound, vibration;
  bool soundOn, vibrationOn;
};
// Cases print by name in test lists and failures.
void PrintTo(const StoredSetting& c, std::ostream* os) {
  *os << c.name;
}

class SettingsAsStored : public testing::TestWithParam<StoredSetting> {};

// The test is for equality with 1, not for non-zero: 2 and -1 read as off just like 0. The level
// beside them is taken as it stands.
TEST_P(SettingsAsStored, OnlyOneReadsAsOn) {
  const StoredSetting c = GetParam();
  GameWorld g(
      GameWorldOptions()
          .WithStore(SavedData({{"sound", c.sound}, {"vibration", c.vibration}, {"level", 4}}))
          .WithScene(DataScene()));
  EXPECT_EQ(DataManager::instance->sound, c.soundOn);
  EXPECT_EQ(DataManager::instance->vibration, c.vibrationOn);
  EXPECT_EQ(DataManager::instance->level, 4);
}

// The odd values sit on one setting at a time, with the other at 1, so mixing up the two keys
// would fail.
INSTANTIATE_TEST_SUITE_P(Values, SettingsAsStored,
                         testing::Values(StoredSetting{"BothOne", 1, 1, true, true},
                                         StoredSetting{"SoundTwo", 2, 1, false, true},
                                         StoredSetting{"Zero", 0, 0, false, false},
                                         StoredSetting{"Negative", -1, 1, false, true},
                                         StoredSetting{"VibrationTwo", 1, 2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavedSettings, SoundStoredAsTwoThenToggledOnWritesOne) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"sound", 2}})).WithScene(DataScene()));
  DataManager& d = *DataManager::instance;
  ASSERT_FALSE(d.sound);
  const int saves = g.Saves();
  // The 2 was loaded as off, so the toggle asks for on and the stored 2 is replaced by 1, the one
  // value that reads back as on.
  d.SetSound(!d.sound);
  EXPECT_TRUE(d.sound);
  EXPECT_EQ(g.StoreData()->at("sound"), 1);
  EXPECT_EQ(g.Saves(), saves + 1);
}

TEST(SavedSettings, SettersKeepMemoryAndStoreInStep) {
  GameWorld g(GameWorldOptions().WithScene(DataScene()));
  DataManager& d = *DataManager::instance;
  d.SetVibration(false);
  EXPECT_FALSE(d.vibration);
  EXPECT_EQ(g.StoreData()->at("vibration"), 0);
  d.SetLevel(6);
  EXPECT_EQ(d.level, 6);
  EXPECT_EQ(g.StoreData()->at("level"), 6);
  // Counted again here because the setters above have saved already.
  const int saves = g.Saves();
  // The money figure has no key: only a save.
  d.SetMoney(75);
  EXPECT_EQ(d.money, 75);
  EXPECT_EQ(g.Saves(), saves + 1);
  EXPECT_EQ(g.StoreData()->count("money"), 0u);
}

TEST(SavedSettings, NextRunReadsWhatTheSettersWrote) {
  // Shared ownership keeps the stored data alive after the first world is gone. The inner block
  // ends that world before the next starts, as both publish their manager through the same static
  // instance.
  std::shared_ptr<engine::MemoryStoreBackend::Data> data;
  {
    GameWorld g(GameWorldOptions().WithScene(DataScene()));
    DataManager::instance->SetSound(false);
    DataManager::instance->SetLevel(3);
    data = g.StoreData();
  }
  GameWorld next(GameWorldOptions().WithStore(data).WithScene(DataScene()));
  EXPECT_FALSE(DataManager::instance->sound);
  // Never set in the first run, so it comes from the default and not from the store.
  EXPECT_TRUE(DataManager::instance->vibration);
  EXPECT_EQ(DataManager::instance->level, 3);
}

}  // namespace
