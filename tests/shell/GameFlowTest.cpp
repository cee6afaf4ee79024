// Game and level managers: level copy, level-up, start and end events, restart.
#include <gtest/gtest.h>

#include <vector>

#include "platform/tween/Tweens.h"
#include "shell/DataManager.h"
#include "shell/GameManager.h"
#include "shell/GameStatistics.h"
#include "shell/LevelManager.h"
#include "tests/support/GameWorld.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

// Managers as a scene would hold them; `sceneLevel` and `sceneMoney` are scene values.
engine::SceneBuilder Managers(int sceneLevel = -1, int sceneMoney = 0) {
  // Captures by value because the builder runs after this call has returned, when references to
  // the parameters would dangle.
  return [=](engine::World& w) {
    w.CreateNode("data").AddComponent<DataManager>().money = sceneMoney;
    // The field is set after AddComponent returns, yet on a phone the saved level still replaces
    // it, so the manager must pick its level after the builder has assigned this one.
    w.CreateNode("game").AddComponent<GameManager>().level = sceneLevel;
    w.CreateNode("level").AddComponent<LevelManager>();
  };
}

// The store is empty and the scene level is -1, so the level falls back to 1. The 40 is set only
// on the data manager, so finding it on the game manager shows that it was copied across.
TEST(GameManagerLevel, FirstRunTakesLevelOneAndTheDataManagersMoney) {
  GameWorld g(GameWorldOptions().WithScene(Managers(-1, 40)));
  ASSERT_TRUE(GameManager::instance);
  EXPECT_EQ(GameManager::instance->level, 1);
  EXPECT_EQ(GameManager::instance->money, 40);
}

// One row of the level choice: the store holds 3 in each, so an expected 7 means the scene value
// won and an expected 3 means the saved one did.
struct LevelCase {
  const char* name;
  engine::RuntimePlatform platform;
  int sceneLevel;
  int expected;
};
// Cases print by name in test lists and failures.
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.name;
}

class GameManagerLevelSource : public testing::TestWithParam<LevelCase> {};

// A scene level of -1 counts as unset. Off the phone 7 stays 7 and -1 becomes the saved 3; on
// Android or iPhone even 7 gives way to 3.
TEST_P(GameManagerLevelSource, PhoneTakesTheSavedLevelElsewhereASceneLevelStays) {
  const LevelCase c = GetParam();
  GameWorld g(GameWorldOptions()
                  .WithStore(SavedData({{"level", 3}}))
                  .WithPlatform(c.platform)
                  .WithScene(Managers(c.sceneLevel)));
  EXPECT_EQ(GameManager::instance->level, c.expected);
}

// The last argument names each case; the test framework needs these names unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Platforms, GameManagerLevelSource,
    testing::Values(LevelCase{"DesktopSceneLevel", engine::RuntimePlatform::Other, 7, 7},
                    LevelCase{"DesktopUnset", engine::RuntimePlatform::Other, -1, 3},
                    LevelCase{"AndroidSceneLevel", engine::RuntimePlatform::Android, 7, 3},
                    LevelCase{"IPhoneSceneLevel", engine::RuntimePlatform::IPhone, 7, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameManagerLevel, AddMoneyKeepsBothFiguresAndSavesWithoutAKey) {
  GameWorld g(GameWorldOptions().WithScene(Managers(-1, 10)));
  // Taken after the scene is up, so that only saves made by AddMoney are counted.
  const int saves = g.Saves();
  GameManager::instance->AddMoney(5);
  EXPECT_EQ(GameManager::instance->money, 15);
  EXPECT_EQ(DataManager::instance->money, 15);
  EXPECT_EQ(g.Saves(), saves + 1);
  // The payment triggers a save but writes no "money" entry, so the amount lives only in the two
  // managers.
  EXPECT_EQ(g.StoreData()->count("money"), 0u);
}

// What an end-game listener found in the store when it ran.
struct EndSeen {
  bool success;
  int32_t savedLevel;
};

// The order matters to listeners: one that reads the store during the event must already find
// level 3, not the 2 the run began with.
TEST(LevelManagerEnd, SuccessOnAPhoneSavesTheNextLevelBeforeListenersRun) {
  GameWorld g(GameWorldOptions()
                  .WithStore(SavedData({{"level", 2}}))
                  .WithPlatform(engine::RuntimePlatform::Android)
                  .WithScene(Managers()));
  std::vector<EndSeen> seen;
  LevelManager::instance->endGameEvent.AddListener([&](bool ok) {
    // Reads the store inside the callback, since a look after Success returns could not tell
    // whether the save came before or after the event. The -1 would show a missing key.
    seen.push_back({ok, g.Store().GetInt("level", -1)});
  });
  const int saves = g.Saves();
  LevelManager::instance->Success();
  // Stops the test here if the event was not raised exactly once, as the lines below index the
  // first entry.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].success);
  EXPECT_EQ(seen[0].savedLevel, 3);
  EXPECT_EQ(GameManager::instance->level, 3);
  EXPECT_EQ(DataManager::instance->level, 3);
  EXPECT_GT(g.Saves(), saves);
}

// Without a phone platform, Success raises its event but leaves level 2 in memory and in the
// store, with no save. The two Fail calls give two events: ending has no once-only guard, unlike
// starting.
TEST(LevelManagerEnd, SuccessOffThePhoneAndFailKeepTheLevel) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"level", 2}})).WithScene(Managers()));
  std::vector<bool> seen;
  LevelManager::instance->endGameEvent.AddListener([&](bool ok) { seen.push_back(ok); });
  LevelManager::instance->Success();
  LevelManager::instance->Fail();
  LevelManager::instance->Fail();
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(g.StoreData()->at("level"), 2);
  EXPECT_EQ(GameManager::instance->level, 2);
  EXPECT_EQ(g.Saves(), 0);
  // A finished game stays active, so it cannot be started again.
  LevelManager::instance->StartGame();
  EXPECT_TRUE(LevelManager::instance->isGameActive);
}

// Starts from an empty store, so even a rewrite of the unchanged level would show up as an entry.
TEST(LevelManagerEnd, FailOnAPhoneSavesNothing) {
  GameWorld g(
      GameWorldOptions().WithPlatform(engine::RuntimePlatform::IPhone).WithScene(Managers()));
  LevelManager::instance->Fail();
  EXPECT_TRUE(g.StoreData()->empty());
  EXPECT_EQ(g.Saves(), 0);
}

// Only the outermost first call gets through: it sets the flag, then runs both listeners. The
// nested call from the second listener and the later second call both find the flag set and
// return, leaving two log entries.
TEST(LevelManagerStart, StartGameSetsTheFlagFirstAndRaisesOnce) {
  GameWorld g(GameWorldOptions().WithScene(Managers()));
  LevelManager& lm = *LevelManager::instance;
  std::vector<std::string> calls;
  lm.startEvent.AddListener([&] { calls.push_back(lm.isGameActive ? "a:active" : "a:waiting"); });
  int depth = 0;
  lm.startEvent.AddListener([&] {
    calls.push_back("b");
    // A listener starting again changes nothing; were the flag set after the
    // event, this would recurse without end, so the second level stops it.
    if (depth > 0) {
      ADD_FAILURE() << "StartGame raised its event again from inside a listener";
      return;
    }
    ++depth;
    lm.StartGame();
    --depth;
  });
  lm.StartGame();
  lm.StartGame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:active", "b"}));
}

TEST(GameRestart, NewSceneWaitsAgainAndPersistentManagersKeepTheirFields) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"level", 2}})).WithScene(Managers()));
  g.Frame();
  // Raw pointers are kept to compare identity: the same addresses after the restart mean these
  // objects survived the load.
  GameManager* game = GameManager::instance.Get();
  DataManager* data = DataManager::instance.Get();
  LevelManager::instance->StartGame();
  // Three different levels are now in play: 9 in the game manager, 2 in the data manager and, from
  // the next line, 5 in the store. A manager that read the store again on restart would end up
  // with 5.
  game->level = 9;  // in memory only
  g.Store().SetInt("level", 5);
  // The id is copied because this object is destroyed with its scene, and a new one could be
  // placed at the same address.
  const engine::ObjectId oldLevelManager = LevelManager::instance->Id();

  game->RestartScene();
  g.Frame();
  EXPECT_EQ(GameManager::instance.Get(), game);
  EXPECT_EQ(DataManager::instance.Get(), data);
  EXPECT_EQ(game->level, 9);
  EXPECT_EQ(data->level, 2);
  ASSERT_TRUE(LevelManager::instance);
  EXPECT_NE(LevelManager::instance->Id(), oldLevelManager);
  EXPECT_FALSE(LevelManager::instance->isGameActive);
  // The first scene counts as load one, so a single restart makes two.
  EXPECT_EQ(g.World().SceneLoadCount(), 2);
}

// Calls the restart from a component's update, where an immediate load would destroy the scene
// whose components are still being stepped.
TEST(GameRestart, RestartInsideAFrameHappensAtTheEndOfThatFrame) {
  GameWorld g(GameWorldOptions().WithScene(Managers()));
  g.Frame();
  const engine::ObjectId old = LevelManager::instance->Id();
  struct Restarter : engine::Component {
    bool done = false;
    void OnUpdate() override {
      if (done) return;
      done = true;
      GameManager::instance->RestartScene();
      // Still the old scene for the rest of this frame.
      EXPECT_TRUE(LevelManager::instance);
    }
  };
  // This node belongs to the scene and goes with it, so no second restart comes from the new
  // scene.
  g.World().CreateNode("restarter").AddComponent<Restarter>();
  g.Frames(2);
  ASSERT_TRUE(LevelManager::instance);
  EXPECT_NE(LevelManager::instance->Id(), old);
}

// The load waits for the frame's end; tweens that steps later in the frame start
// (after the restart's kill) die before the new scene is built, wherever they sit.
TEST(GameRestart, TweensStartedLaterInTheRestartFrameNeverReachTheNewScene) {
  GameWorld g(GameWorldOptions().WithScene(Managers()));
  g.Frame();
  struct Restarter : engine::Component {
    bool done = false;
    int completions = 0;
    void OnUpdate() override {
      if (done) return;
      done = true;
      GameManager::instance->RestartScene();
      // A free-standing tween and one on a manager that survives the load.
      engine::Tweens::Float(0, 1, 0.1f, [](float) {}).OnComplete([this] { ++completions; });
      // Tied to a node that outlives the load, so the node's destruction cannot be what ends this
      // tween; it has to be killed explicitly.
      engine::Tweens::Float(GameManager::instance->GetNode(), 0, 1, 0.1f, [](float) {
      }).OnComplete([this] { ++completions; });
    }
  };
  auto& restarter = g.World().CreateNode("restarter").AddComponent<Restarter>();
  // Keeps the component alive through the load, so its counter can still be read at the end and
  // the callbacks' this stays valid.
  restarter.GetNode().DontDestroyOnLoad();
  g.Frame();
  EXPECT_EQ(g.World().SceneLoadCount(), 2);
  EXPECT_EQ(g.World().GetTweens().ActiveCount(), 0u);
  // Ten times the tweens' 0.1 s length, enough for a survivor to complete and be counted.
  g.RunFor(1);
  EXPECT_EQ(restarter.completions, 0);
}

// The statistics are reached through static calls, so they must start uninitialised in this world
// even if earlier tests in the same process ran theirs.
TEST(GameStatisticsRun, InitialisedOnceAcrossRestarts) {
  GameWorld g(GameWorldOptions().WithScene(Managers()));
  EXPECT_FALSE(GameStatistics::IsInitialized());  // at the first-enabled step
  g.Frame();
  EXPECT_TRUE(GameStatistics::IsInitialized());
  for (int i = 0; i < 3; ++i) {
    GameManager::instance->RestartScene();
    g.Frames(2);
  }
  // Three reloads later the count is still 1: a session is a run of the program, not a load of the
  // scene.
  EXPECT_EQ(GameStatistics::Sessions(), 1);
}

}  // namespace
