// The two registration rules of the managers, on a small scene holding two
// copies of one manager, each on its own root node.
#include <gtest/gtest.h>

#include "shell/CameraManager.h"
#include "shell/DataManager.h"
#include "shell/DelayManager.h"
#include "shell/GameManager.h"
#include "shell/InputManager.h"
#include "shell/LevelManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;

namespace {

// Builds scenes with two copies of a manager, reloads them and checks which copy the static
// instance names. Persistent managers keep the first copy across reloads and later copies remove
// themselves, while scene managers leave the second copy alive but unregistered and register a new
// one after a reload. The typed tests run the same steps for each manager of a kind. Scenes are
// built again by LoadScene(0), so a reload creates both copies once more.
template <class T>
engine::SceneBuilder TwoCopies() {
  return [](engine::World& w) {
    // The data manager first: the game manager reads it at creation.
    w.CreateNode("data").AddComponent<DataManager>();
    w.CreateNode("first").AddComponent<T>();
    w.CreateNode("second").AddComponent<T>();
  };
}

// Gives null both when the node is missing and when it has no such component, so a test that must
// tell these apart looks up the node as well.
template <class T>
T* On(GameWorld& g, const char* node) {
  engine::Node* n = g.Find(node);
  return n ? n->GetComponent<T>() : nullptr;
}

template <class T>
class PersistentSingleton : public testing::Test {};
using PersistentTypes = testing::Types<GameManager, DelayManager>;
TYPED_TEST_SUITE(PersistentSingleton, PersistentTypes);

TYPED_TEST(PersistentSingleton, SecondCopyRemovesItselfAndTheFirstSurvivesReloads) {
  GameWorld g(GameWorldOptions().WithScene(TwoCopies<TypeParam>()));
  TypeParam* first = On<TypeParam>(g, "first");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TypeParam::instance.Get(), first);
  EXPECT_TRUE(first->GetNode().IsPersistent());
  // The second copy is gone, its node stays.
  EXPECT_EQ(On<TypeParam>(g, "second"), nullptr);
  ASSERT_NE(g.Find("second"), nullptr);
  EXPECT_FALSE(NeedNode(g, "second").IsPersistent());
  g.Frames(2);

  // The id is compared after the reload, not just the address, because a new object could be
  // placed where a destroyed one was.
  const engine::ObjectId id = first->Id();
  g.World().LoadScene(0);
  g.Frames(2);
  ASSERT_TRUE(TypeParam::instance);
  EXPECT_EQ(TypeParam::instance->Id(), id);
  // Every component of that type alive now is the survivor: the new scene's copies removed
  // themselves.
  int alive = 0;
  // The reload added two more copies beside the survivor, so three would be counted if none had
  // removed itself.
  for (engine::Node* r : g.World().Roots())
    for (TypeParam* c : r->template GetComponentsInChildren<TypeParam>(true)) {
      ++alive;
      EXPECT_EQ(c, TypeParam::instance.Get());
    }
  EXPECT_EQ(alive, 1);
}

// The data manager gets its own scene because TwoCopies already creates one on the "data" node,
// and that one would register before either copy.
TEST(PersistentSingletonData, DataManagerSurvivesAndDoesNotRereadSettings) {
  GameWorld g(GameWorldOptions().WithScene([](engine::World& w) {
    w.CreateNode("a").AddComponent<DataManager>();
    w.CreateNode("b").AddComponent<DataManager>();
  }));
  DataManager* first = On<DataManager>(g, "a");
  ASSERT_EQ(DataManager::instance.Get(), first);
  EXPECT_EQ(On<DataManager>(g, "b"), nullptr);
  // Changes the store behind the manager's back: if the reload made it read its settings again,
  // sound would turn false.
  g.Store().SetInt("sound", 0);
  g.World().LoadScene(0);
  g.Frame();
  EXPECT_EQ(DataManager::instance.Get(), first);
  EXPECT_TRUE(first->sound);
}

template <class T>
class SceneSingleton : public testing::Test {};
using SceneTypes = testing::Types<LevelManager, InputManager, CameraManager>;
TYPED_TEST_SUITE(SceneSingleton, SceneTypes);

TYPED_TEST(SceneSingleton, SecondCopyStaysUnregisteredAndReloadRegistersTheNewOne) {
  GameWorld g(GameWorldOptions().WithScene(TwoCopies<TypeParam>()));
  TypeParam* first = On<TypeParam>(g, "first");
  TypeParam* second = On<TypeParam>(g, "second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);  // not destroyed
  EXPECT_EQ(TypeParam::instance.Get(), first);
  EXPECT_FALSE(first->GetNode().IsPersistent());
  // Gives a delayed removal time to happen before the second copy is looked up again.
  g.Frames(2);
  EXPECT_NE(On<TypeParam>(g, "second"), nullptr);

  // Read now because the first copy goes away with its scene, and the pointer must not be used
  // after the load.
  const engine::ObjectId old = first->Id();
  g.World().LoadScene(0);
  g.Frame();
  ASSERT_TRUE(TypeParam::instance);
  EXPECT_NE(TypeParam::instance->Id(), old);
  EXPECT_EQ(TypeParam::instance.Get(), On<TypeParam>(g, "first"));
}

TEST(SceneSingletonLifetime, AManagerDestroyedWithItsNodeCountsAsNone) {
  GameWorld g(GameWorldOptions().WithScene(TwoCopies<LevelManager>()));
  LevelManager* first = On<LevelManager>(g, "first");
  ASSERT_EQ(LevelManager::instance.Get(), first);
  // No frame runs between this and the check, so the instance must read as empty at once. The copy
  // on "second" is still alive but does not move up into the place.
  NeedNode(g, "first").Destroy();
  EXPECT_FALSE(LevelManager::instance);
  // A copy created now registers in its place.
  engine::Node& late = g.World().CreateNode("late");
  LevelManager& third = late.AddComponent<LevelManager>();
  EXPECT_EQ(LevelManager::instance.Get(), &third);
}

}  // namespace
