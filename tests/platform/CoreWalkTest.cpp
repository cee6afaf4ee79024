// The component walk of the physics and per-frame steps while those steps
// change what they walk over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"

using namespace engine;

namespace {

struct Stepper : Component {
  std::function<void()> onUpdate, onFixed;
  int updates = 0, fixed = 0;
  void OnUpdate() override {
    ++updates;
    if (onUpdate) onUpdate();
  }
  void OnFixedUpdate() override {
    ++fixed;
    if (onFixed) onFixed();
  }
};

TEST(CoreWalk, WhatAnEarlierStepDoesToALaterComponentInTheSameWalk) {
  struct Case {
    const char* name;
    std::function<void(World&, Stepper& later)> act;  // run by the first component's step
    bool laterStepsThisWalk;
  } cases[] = {
      {"destroyed", [](World&, Stepper& s) { s.Destroy(); }, false},
      {"disabled", [](World&, Stepper& s) { s.SetEnabled(false); }, false},
      {"node deactivated", [](World&, Stepper& s) { s.GetNode().SetActive(false); }, false},
      {"enabled again", [](World&, Stepper& s) { s.SetEnabled(true); }, true},
      {"spawned", [](World& w, Stepper&) { w.CreateNode("new").AddComponent<Stepper>(); }, true},
  };
  for (bool physics : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (physics ? " in a physics step" : " in a frame step"));
      World world;
      HeadlessRunner run(world);
      Stepper& first = world.CreateNode("first").AddComponent<Stepper>();
      Stepper& later = world.CreateNode("later").AddComponent<Stepper>();
      run.Frame();  // both started
      int laterSteps = 0;
      (physics ? later.onFixed : later.onUpdate) = [&] { ++laterSteps; };
      if (std::string(c.name) == "enabled again") later.SetEnabled(false);
      bool done = false;
      (physics ? first.onFixed : first.onUpdate) = [&] {
        if (!done) c.act(world, later);
        done = true;
      };
      run.Frame();  // 1/60 s holds no more than one 0.02 s physics step here
      ASSERT_TRUE(done);
      EXPECT_EQ(laterSteps, c.laterStepsThisWalk ? 1 : 0);
      if (std::string(c.name) == "spawned") {
        // The new one waits for the next walk of its kind.
        Stepper* spawned = world.FindNode("new")->GetComponent<Stepper>();
        EXPECT_EQ(physics ? spawned->fixed : spawned->updates, 0);
      }
    }
}

// A scene load outside a frame flushes destruction at once; a walk running
// then still reaches every component it began with, exactly once.
TEST(CoreWalk, ASceneLoadDuringAWalkOutsideAFrameSkipsNobody) {
  World world;
  int loaderVisits = 0, keeperVisits = 0, newVisits = 0;
  world.AddScene("main", [&](World& w) {
    w.CreateNode("a").AddComponent<Stepper>();
    w.CreateNode("b").AddComponent<Stepper>();
    w.CreateNode("c").AddComponent<Stepper>().onUpdate = [&] { ++newVisits; };
  });
  world.LoadScene(0);
  Node& loader = world.CreateNode("loader");
  loader.DontDestroyOnLoad();
  loader.AddComponent<Stepper>().onUpdate = [&] { ++loaderVisits; };
  Node& keeper = world.CreateNode("keeper");
  keeper.DontDestroyOnLoad();
  keeper.AddComponent<Stepper>().onUpdate = [&] { ++keeperVisits; };
  HeadlessRunner run(world);
  run.Frame();  // everyone started
  loaderVisits = keeperVisits = newVisits = 0;

  world.ForEachActiveComponent([&](Component& c) {
    auto& s = static_cast<Stepper&>(c);
    if (s.onUpdate) s.onUpdate();
    if (&c.GetNode() == &loader) world.LoadScene(0);  // the old a, b, c go at once
  });
  EXPECT_EQ(loaderVisits, 1);
  EXPECT_EQ(keeperVisits, 1);
  EXPECT_EQ(newVisits, 1);  // the old c, visited before the load; the new one waits

  run.Frame();  // the next frame walks the compacted list as usual
  EXPECT_EQ(loaderVisits, 2);
  EXPECT_EQ(keeperVisits, 2);
}

// Components with only the plain steps drop out of the frame's walks after
// their first visit; the walks must still reach the others in creation order,
// and removals after the lists have shrunk must leave no trace behind.
TEST(CoreWalk, WalksShedComponentsWithoutStepsAndKeepTheOrder) {
  struct Quiet : Component {};  // neither step of its own
  World world;
  HeadlessRunner run(world);
  std::vector<std::string> order;
  std::vector<Stepper*> steppers;
  for (int i = 0; i < 6; ++i) {
    Node& n = world.CreateNode("n" + std::to_string(i));
    n.AddComponent<Quiet>();
    Stepper& s = n.AddComponent<Stepper>();
    s.onUpdate = [&order, i] { order.push_back("u" + std::to_string(i)); };
    s.onFixed = [&order, i] { order.push_back("f" + std::to_string(i)); };
    steppers.push_back(&s);
    n.AddComponent<Quiet>();
  }
  run.Frame();  // the first visits find out who has steps
  run.Frame();

  // Gone after the lists shrank: a stepper, and nodes with quiet ones around steppers.
  steppers[1]->Destroy();
  world.FindNode("n3")->Destroy();
  run.Frame();
  world.CreateNode("late").AddComponent<Stepper>().onUpdate = [&order] { order.push_back("late"); };
  run.Frame();
  order.clear();
  run.Frame();
  run.Frame();
  const std::vector<std::string> frame = {"u0", "u2", "u4", "u5", "late"};
  std::vector<std::string> updates;
  for (const std::string& o : order)
    if (o[0] != 'f') updates.push_back(o);
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(updates, twice);
  // The physics steps (0.02 s against 1/60 s frames) visit the same ones in the same order.
  std::vector<std::string> fixed;
  for (const std::string& o : order)
    if (o[0] == 'f') fixed.push_back(o);
  ASSERT_FALSE(fixed.empty());
  for (size_t i = 0; i < fixed.size(); ++i)
    EXPECT_EQ(fixed[i], (std::vector<std::string>{"f0", "f2", "f4", "f5"})[i % 4]);
}

}  // namespace
