// Lifecycle and frame order of nodes and components on small scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"

using namespace engine;

namespace {

// Drives small node trees through a headless runner and checks which component callbacks run, in
// what order and in which frame. Probes append their name and event to this shared log, which the
// fixture empties before each test, and then call hooks that the test has set. The expectations
// rest on three timings: outside a build block creation and enabling happen at once, the start
// waits for a frame's start phase, and a destroyed object reads as gone immediately but is removed
// at the frame's end.
std::vector<std::string> gLog;

// Logs each callback except the update, which is only counted so that long runs do not flood the
// expected lists.
class Probe : public Component {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  // Outside a build block AddComponent has already run the creation step when it returns, so an
  // onCreate hook set on its result comes too late; the other two still take effect.
  std::function<void(Probe&)> onCreate, onStart, onUpdate;
  int updates = 0;

 protected:
  void OnCreate() override {
    // Logged before the hook runs, so whatever the hook triggers appears after this entry.
    gLog.push_back(name + ".create");
    if (onCreate) onCreate(*this);
  }
  void OnEnable() override { gLog.push_back(name + ".enable"); }
  void OnStart() override {
    gLog.push_back(name + ".start");
    if (onStart) onStart(*this);
  }
  void OnUpdate() override {
    // Counted before the hook, so a hook sees 1 during the first update.
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { gLog.push_back(name + ".disable"); }
  void OnDestroy() override { gLog.push_back(name + ".destroy"); }
};

struct CoreLifecycle : ::testing::Test {
  void SetUp() override { gLog.clear(); }
  World world;
  HeadlessRunner run{world};
};

TEST_F(CoreLifecycle, SceneLoadCreatesEverythingBeforeAnyFirstEnable) {
  world.AddScene("main", [](World& w) {
    Node& a = w.CreateNode("a");
    a.AddComponent<Probe>("a");
    Node& b = w.CreateNode("b", &a);
    b.AddComponent<Probe>("b");
    w.CreateNode("c").AddComponent<Probe>("c");
  });
  world.LoadScene(0);
  // Each component is created and enabled before the next one is created, parents ahead of
  // children. No start appears until a frame runs.
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable",
                                            "c.create", "c.enable"}));
  run.Frame();
  EXPECT_EQ(gLog.size(), 9u);
  EXPECT_EQ(gLog[6], "a.start");
  EXPECT_EQ(gLog[8], "c.start");
}

TEST_F(CoreLifecycle, SpawnedDuringUpdateIsCreatedAtOnceAndStartedNextFrame) {
  Node& spawner = world.CreateNode("spawner");
  Handle<Probe> spawned;
  auto& p = spawner.AddComponent<Probe>("spawner");
  p.onUpdate = [&](Probe& self) {
    // Spawns in the first update only. Otherwise the second frame would point the handle at a
    // fresh child that has not started.
    if (self.updates != 1) return;
    Node& n = world.CreateNode("child");
    spawned = &n.AddComponent<Probe>("spawned");
    EXPECT_EQ(gLog.back(), "spawned.enable");  // created at once
  };
  run.Frame();  // spawner starts and spawns in its first update
  ASSERT_TRUE(spawned);
  EXPECT_FALSE(spawned->HasStarted());
  EXPECT_EQ(spawned->updates, 0);
  run.Frame();
  EXPECT_TRUE(spawned->HasStarted());
  EXPECT_EQ(spawned->updates, 1);
}

TEST_F(CoreLifecycle, DestroyDuringIterationTakesEffectForHandlesAtOnce) {
  Node& a = world.CreateNode("a");
  Node& b = world.CreateNode("b");
  auto& pa = a.AddComponent<Probe>("a");
  auto& pb = b.AddComponent<Probe>("b");
  Handle<Node> hb(b);
  Handle<Probe> hpb(pb);
  run.Frame();
  pa.onUpdate = [&](Probe&) {
    // Asking the handle rather than using b directly keeps the hook harmless in any later frame,
    // when the node is gone.
    if (Node* n = hb.Get()) n->Destroy();
    EXPECT_FALSE(hb);  // reads as gone at once
    EXPECT_FALSE(hpb);
  };
  // b comes after a in the walk: once a has destroyed it, its update must not run.
  int bUpdates = 0;
  pb.onUpdate = [&](Probe&) { ++bUpdates; };
  run.Frame();
  EXPECT_EQ(bUpdates, 0);
  EXPECT_FALSE(hb);
  EXPECT_EQ(world.FindNode("b"), nullptr);
  // Its destroy step ran at the frame's end.
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "b.destroy"), gLog.end());
  EXPECT_EQ(world.NodeCount(), 1u);
}

TEST_F(CoreLifecycle, InactiveNodeComponentIsCreatedWhenFirstActivated) {
  Node* child = nullptr;
  // Without the build block the probe would be created as soon as it is added, before its node is
  // switched off.
  world.Build([&] {
    Node& root = world.CreateNode("root");
    child = &world.CreateNode("child", &root);
    child->AddComponent<Probe>("child");
    child->SetActive(false);
  });
  EXPECT_TRUE(gLog.empty());
  run.Frame();
  EXPECT_TRUE(gLog.empty());
  child->SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"child.create", "child.enable"}));
  // Switched off and on before any frame: creation is not repeated, and the single start still
  // comes with the next frame.
  child->SetActive(false);
  child->SetActive(true);
  run.Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"child.create", "child.enable", "child.disable",
                                            "child.enable", "child.start"}));
}

TEST_F(CoreLifecycle, DisabledBeforeItsFirstStartWaitsUntilEnabledAgain) {
  Probe& p = world.CreateNode("x").AddComponent<Probe>("x");
  p.SetEnabled(false);  // between its creation and the frame's start phase
  run.Frames(3);
  EXPECT_EQ(gLog, (std::vector<std::string>{"x.create", "x.enable", "x.disable"}));
  EXPECT_FALSE(p.HasStarted());
  EXPECT_EQ(p.updates, 0);
  p.SetEnabled(true);
  EXPECT_FALSE(p.HasStarted());  // not at once: in the next start phase
  run.Frame();
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"x.create", "x.enable", "x.disable", "x.enable", "x.start"}));
  EXPECT_EQ(p.updates, 1);
}

// Asks for its own destruction from inside its creation callback and records whether later
// callbacks arrive.
struct SelfDestroying : Component {
  bool enabled = false, started = false, destroyed = false;
  void OnCreate() override { Destroy(); }
  void OnEnable() override { enabled = true; }
  void OnStart() override { started = true; }
  void OnDestroy() override { destroyed = true; }
};

TEST_F(CoreLifecycle, ComponentDestroyedAtCreationNeverStarts) {
  Node& x = world.CreateNode("x");
  auto& sd = x.AddComponent<SelfDestroying>();
  Handle<SelfDestroying> h(sd);
  EXPECT_FALSE(h);
  // The object may still be read here because its memory lasts until the end of the frame. After
  // the frames below only the node is asked.
  EXPECT_FALSE(sd.enabled);
  EXPECT_FALSE(sd.started);
  run.Frames(2);  // the memory is gone after the first frame
  EXPECT_EQ(x.GetComponent<SelfDestroying>(), nullptr);
  EXPECT_TRUE(x.Components().empty());
}

TEST_F(CoreLifecycle, ComponentLookupOnNodeDescendantsAndAncestors) {
  Node& root = world.CreateNode("root");
  Node& mid = world.CreateNode("mid", &root);
  Node& leaf1 = world.CreateNode("leaf1", &mid);
  Node& leaf2 = world.CreateNode("leaf2", &mid);
  auto& p1 = leaf1.AddComponent<Probe>("p1");
  leaf2.AddComponent<Probe>("p2");
  auto& top = root.AddComponent<Probe>("top");
  EXPECT_EQ(mid.GetComponent<Probe>(), nullptr);
  EXPECT_EQ(mid.GetComponentInChildren<Probe>(), &p1);  // first, depth first
  // The upward search begins at the node itself, so leaf2 finds its own probe; mid has none and
  // reaches the root's.
  EXPECT_EQ(leaf2.GetComponentInParent<Probe>()->name, "p2");
  EXPECT_EQ(mid.GetComponentInParent<Probe>(), &top);
  leaf1.SetActive(false);
  // Inactive nodes are skipped unless the argument asks for them, so hiding leaf1 makes leaf2's
  // probe the first match.
  EXPECT_EQ(mid.GetComponentInChildren<Probe>()->name, "p2");
  EXPECT_EQ(mid.GetComponentInChildren<Probe>(true), &p1);
  // Counts the root's own probe as well as both leaves, the hidden one included.
  EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 3u);
  EXPECT_EQ(mid.Child(1), &leaf2);
  EXPECT_EQ(leaf2.SiblingIndex(), 1);
}

TEST_F(CoreLifecycle, DestroyingOneComponentKeepsItsNode) {
  Node& n = world.CreateNode("n");
  auto& a = n.AddComponent<Probe>("a");
  n.AddComponent<Probe>("b");
  run.Frame();
  a.Destroy();
  EXPECT_EQ(n.GetComponent<Probe>()->name, "b");  // a reads as gone at once
  run.Frame();
  // The list is checked only after a frame, when the destroyed component has really been taken
  // out.
  EXPECT_EQ(n.Components().size(), 1u);
  EXPECT_NE(world.FindNode("n"), nullptr);
}

}  // namespace
