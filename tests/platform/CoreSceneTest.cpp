// Scene loading, persistent objects, singleton registration, templates and events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"

using namespace engine;

namespace {

// Claims a static handle in OnCreate and records whether the claim succeeded. The handle belongs
// to the type, not to a World, so it carries over from one test to the next unless it is reset. In
// these tests a copy that loses the claim disappears, while the first one lives through scene
// loads.
struct Persistent : Component {
  static inline Handle<Persistent> instance;
  bool registered = false;
  void OnCreate() override { registered = RegisterPersistentSingleton(instance, *this); }
};

// The scene-lifetime counterpart: a copy that loses the claim stays on its node with `registered`
// false, and after a reload the handle is filled from the new scene.
struct SceneBound : Component {
  static inline Handle<SceneBound> instance;
  bool registered = false;
  void OnCreate() override { registered = RegisterSceneSingleton(instance, *this); }
};

// Scenes are numbered in the order they are added, so index 0 is "main". `run` is built on `world`
// and must stay declared after it.
struct CoreScene : ::testing::Test {
  void SetUp() override {
    // Both handles are static and outlive each test's World, so a claim left by an earlier test
    // must not decide who registers here.
    Persistent::instance.Reset();
    SceneBound::instance.Reset();
    world.AddScene("main", [](World& w) {
      w.CreateNode("managers").AddComponent<Persistent>();
      Node& level = w.CreateNode("level");
      level.AddComponent<SceneBound>();
      level.AddComponent<SceneBound>();  // a second copy in the same scene
    });
    world.AddScene("other", [](World& w) { w.CreateNode("other"); });
  }
  World world;
  HeadlessRunner run{world};
};

TEST_F(CoreScene, RestartKeepsPersistentAndRebuildsTheRest) {
  world.LoadScene(0);
  run.Frame();
  Persistent* first = Persistent::instance.Get();
  SceneBound* firstLevel = SceneBound::instance.Get();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(firstLevel, nullptr);
  auto copies = world.FindNode("level")->GetComponents<SceneBound>();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_TRUE(copies[0]->registered);
  EXPECT_FALSE(copies[1]->registered);  // stays unregistered, not destroyed

  // Reloading runs the "main" builder again, which creates a second Persistent while the first
  // still holds the handle.
  world.LoadScene(world.ActiveSceneIndex());
  run.Frame();
  EXPECT_EQ(Persistent::instance.Get(), first);  // the same object survives
  EXPECT_NE(SceneBound::instance.Get(), nullptr);
  // The new scene's copy of the persistent manager removed itself: only the
  // surviving one and the new scene's empty node remain.
  int persistentCount = 0;
  // Looking at roots is enough, because the builder puts Persistent on a root node.
  for (Node* r : world.Roots())
    persistentCount += static_cast<int>(r->GetComponents<Persistent>().size());
  EXPECT_EQ(persistentCount, 1);
  EXPECT_EQ(world.SceneLoadCount(), 2);
}

TEST_F(CoreScene, LoadRequestedInsideAFrameHappensAtItsEnd) {
  world.LoadScene(0);
  struct Loader : Component {
    // The request is only noted while the frame runs. "level" carries this component and goes with
    // the old scene, so the request is not repeated.
    void OnUpdate() override { GetWorld().LoadScene("other"); }
  };
  world.FindNode("level")->AddComponent<Loader>();
  run.Frame();  // Loader starts this frame but updates only after start
  run.Frame();
  EXPECT_EQ(world.ActiveSceneName(), "other");
  EXPECT_EQ(world.FindNode("level"), nullptr);
  EXPECT_NE(world.FindNode("managers"), nullptr);
  world.LoadScene(99);  // unknown: nothing happens
  EXPECT_EQ(world.ActiveSceneName(), "other");
}

TEST_F(CoreScene, KeepingAChildKeepsItsWholeRoot) {
  world.LoadScene(0);
  Node& root = world.CreateNode("rig");
  Node& arm = world.CreateNode("arm", &root);
  world.CreateNode("hand", &arm);
  world.CreateNode("leg", &root);
  // Called on the middle node: the mark climbs to "rig" and covers the whole tree, including
  // "leg", which is a sibling of "arm" and not below it.
  arm.DontDestroyOnLoad();
  EXPECT_TRUE(root.IsPersistent());
  EXPECT_TRUE(world.FindNode("leg")->IsPersistent());
  world.LoadScene("other");
  run.Frame();
  for (const char* name : {"rig", "arm", "hand", "leg"})
    EXPECT_NE(world.FindNode(name), nullptr) << name;
  // An unmarked node of the old scene is gone, so the four survivors did outlive a real
  // replacement.
  EXPECT_EQ(world.FindNode("level"), nullptr);
}

TEST_F(CoreScene, BeforeReplacedRunsOnceWhileTheOldSceneStands) {
  world.LoadScene(0);
  std::vector<std::string> seen;
  // The lookup happens when the callback runs, so it records whether the old nodes were still
  // there at that moment.
  world.BeforeSceneReplaced([&] { seen.push_back(world.FindNode("level") ? "old" : "gone"); });
  run.Frames(3);
  EXPECT_TRUE(seen.empty());  // waits for a load
  world.LoadScene("other");
  // A callback that was still registered would run again here and add "gone", as "level" no longer
  // exists.
  world.LoadScene("other");
  EXPECT_EQ(seen, (std::vector<std::string>{"old"}));
}

TEST_F(CoreScene, TemplatesSpawnAtTheirPoseOrAGivenOneAndMissingGivesNothing) {
  // The builder returns the node that Instantiate places; "lid" comes along as its child.
  world.GetResources().RegisterTemplate("box", [](World& w) -> Node& {
    Node& n = w.CreateNode("box");
    n.SetLocalPosition({1, 2, 3});
    w.CreateNode("lid", &n);
    return n;
  });
  EXPECT_EQ(world.Instantiate("nothing"), nullptr);
  Node* own = world.Instantiate("box");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Position(), Vec3(1, 2, 3));
  Node& parent = world.CreateNode("parent");
  parent.SetPosition({10, 0, 0});
  Node* under = world.Instantiate("box", &parent);
  EXPECT_EQ(under->Parent(), &parent);
  EXPECT_EQ(under->Position(), Vec3(11, 2, 3));  // its own pose, local to the parent
  // With an explicit pose the position is in world space, even under a parent: the node stands at
  // (0, 0, 5), not (10, 0, 5). A yaw of 90 degrees turns its forward from +Z to +X.
  Node* at = world.Instantiate("box", Vec3(0, 0, 5), QuatFromEuler({0, 90, 0}), &parent);
  EXPECT_NEAR(glm::distance(at->Position(), Vec3(0, 0, 5)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(at->Forward(), Vec3(1, 0, 0)), 0, 1e-5);
  EXPECT_EQ(at->ChildCount(), 1u);
}

TEST_F(CoreScene, EventsCallListenersInOrderAndDropDeadOwners) {
  Event<bool> ev;
  std::vector<int> order;
  Node& n = world.CreateNode("n");
  auto& c = n.AddComponent<SceneBound>();
  ev.AddListener([&](bool) { order.push_back(1); });
  // Tied to `c`, so this listener ends with its owner, without a RemoveListener call.
  ev.AddListener(c, [&](bool) { order.push_back(2); });
  Event<bool>::ListenerId third = 0;
  third = ev.AddListener([&](bool v) {
    order.push_back(v ? 3 : -3);
    ev.AddListener([&](bool) { order.push_back(4); });  // waits for the next raise
  });
  ev.Invoke(true);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  order.clear();
  // Removing the third listener leaves the one it added in place and keeps it from adding another.
  // With 2 gone along with its owner, the second raise gives 1, 4.
  ev.RemoveListener(third);
  n.Destroy();
  ev.Invoke(false);
  EXPECT_EQ(order, (std::vector<int>{1, 4}));
}

}  // namespace

// The core runs frames alone; a service it was not given is a loud error,
// not a null reference.
TEST(CoreWorld, RunsFramesWithoutServicesAndNamesAMissingOne) {
  World bare;
  Node& n = bare.CreateNode("n");
  // The temporary runner is gone after this statement; the frame count stays in the World.
  HeadlessRunner(bare).Frames(3);
  EXPECT_EQ(bare.GetTime().frameCount, 3);
  EXPECT_FALSE(n.IsDestroyed());
  EXPECT_FALSE(bare.HasServices());
  // The death test runs the call in a child process and matches the text against its error output,
  // so this process carries on.
  EXPECT_DEATH(bare.GetTweens(), "no tweens service");
}
