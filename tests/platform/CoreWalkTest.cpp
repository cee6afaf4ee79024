// The component walk of the physics and per-frame steps while those steps
// change what they walk over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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

}  // namespace
