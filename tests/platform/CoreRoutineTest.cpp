// Timed routines and delayed calls: first step inside the start call, waits,
// stops by handle, on deactivation and with their component.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"

using namespace engine;

namespace {

int gCountSteps = 0;  // outlives an owner that is destroyed

struct Owner : Component {
  std::vector<int> steps;
  RoutineHandle handle;

  Routine CountEnum(float wait) {
    for (int i = 0;; ++i) {
      steps.push_back(i);
      ++gCountSteps;
      co_await WaitForSeconds{wait};
    }
  }
  Routine KeptWaitEnum() {
    WaitForSeconds wfs{0.2f};  // one wait value reused by every step
    for (int i = 0; i < 3; ++i) {
      steps.push_back(i);
      co_await wfs;
    }
  }
  Routine FrameEnum() {
    steps.push_back(0);
    co_await WaitForFrame{};
    steps.push_back(1);
  }
  Routine StopSelfEnum() {
    co_await WaitForFrame{};
    steps.push_back(0);
    StopRoutine(handle);  // stops after this step
    co_await WaitForFrame{};
    steps.push_back(1);  // never
  }
};

struct CoreRoutine : ::testing::Test {
  World world;
  HeadlessRunner run{world};
  Node& node = world.CreateNode("owner");
  Owner& owner = node.AddComponent<Owner>();
};

TEST_F(CoreRoutine, FirstStepRunsInsideStartThenWaitsItsSeconds) {
  owner.handle = owner.StartRoutine(owner.CountEnum(0.5f));
  EXPECT_EQ(owner.steps, std::vector<int>{0});
  run.Frames(29);
  EXPECT_EQ(owner.steps.size(), 1u);
  run.Frame();  // 30 frames of 1/60 s are 0.5 s
  EXPECT_EQ(owner.steps.size(), 2u);
  run.Frames(30);
  EXPECT_EQ(owner.steps.size(), 3u);
}

TEST_F(CoreRoutine, ZeroAndNegativeWaitsResumeNextFrameNotTheSame) {
  for (float wait : {0.0f, -1.0f}) {
    owner.steps.clear();
    owner.handle = owner.StartRoutine(owner.CountEnum(wait));
    EXPECT_EQ(owner.steps.size(), 1u);
    run.Frame();
    EXPECT_EQ(owner.steps.size(), 2u) << "wait " << wait;
    run.Frame();
    EXPECT_EQ(owner.steps.size(), 3u) << "wait " << wait;
    owner.StopRoutine(owner.handle);
  }
  owner.steps.clear();
  owner.StartRoutine(owner.FrameEnum());
  EXPECT_EQ(owner.steps, std::vector<int>{0});
  run.Frame();
  EXPECT_EQ(owner.steps, (std::vector<int>{0, 1}));
}

TEST_F(CoreRoutine, KeptWaitValueIsReusable) {
  owner.StartRoutine(owner.KeptWaitEnum());
  run.RunFor(0.2);
  run.RunFor(0.2);
  EXPECT_EQ(owner.steps, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(world.GetRoutines().RunningCount(), 1u);
  run.RunFor(0.2);
  EXPECT_EQ(world.GetRoutines().RunningCount(), 0u);  // finished routines free their slot
}

TEST_F(CoreRoutine, StopByHandleKeepsTheHandleAndNeverResumes) {
  owner.handle = owner.StartRoutine(owner.CountEnum(0.1f));
  const RoutineHandle kept = owner.handle;
  owner.StopRoutine(owner.handle);
  EXPECT_EQ(owner.handle, kept);
  EXPECT_FALSE(world.GetRoutines().IsRunning(owner.handle));
  run.RunFor(1);
  EXPECT_EQ(owner.steps.size(), 1u);
  owner.StopRoutine(owner.handle);  // stopping again does nothing
  // A new routine in the same slot is not stopped by the old handle.
  RoutineHandle fresh = owner.StartRoutine(owner.CountEnum(0.1f));
  owner.StopRoutine(kept);
  EXPECT_TRUE(world.GetRoutines().IsRunning(fresh));
}

TEST_F(CoreRoutine, RoutineStoppingItselfFinishesItsStepOnly) {
  owner.handle = owner.StartRoutine(owner.StopSelfEnum());
  run.Frames(3);
  EXPECT_EQ(owner.steps, std::vector<int>{0});
  EXPECT_EQ(world.GetRoutines().RunningCount(), 0u);
}

TEST_F(CoreRoutine, DeactivationAndDestructionStopRoutines) {
  owner.StartRoutine(owner.CountEnum(0.1f));
  node.SetActive(false);
  node.SetActive(true);
  run.RunFor(1);
  EXPECT_EQ(owner.steps.size(), 1u);

  gCountSteps = 0;
  owner.StartRoutine(owner.CountEnum(0.1f));
  owner.Destroy();
  run.RunFor(1);
  EXPECT_EQ(gCountSteps, 1);
  EXPECT_EQ(world.GetRoutines().RunningCount(), 0u);
}

// Disabling one component stops its own routines only, also when the slots its
// earlier routines freed are now another component's.
TEST_F(CoreRoutine, DisablingOneOwnerLeavesAnothersRoutinesAlsoInReusedSlots) {
  Owner& other = world.CreateNode("other").AddComponent<Owner>();
  owner.StartRoutine(owner.FrameEnum());  // ends by itself next frame
  owner.StopRoutine(owner.StartRoutine(owner.CountEnum(0.1f)));
  run.Frames(2);
  ASSERT_EQ(world.GetRoutines().RunningCount(), 0u);
  other.StartRoutine(other.CountEnum(0.1f));  // these take the freed slots
  other.StartRoutine(other.CountEnum(0.1f));
  owner.StartRoutine(owner.CountEnum(0.1f));
  run.Frames(3);
  const size_t ownerSteps = owner.steps.size();
  owner.SetEnabled(false);
  EXPECT_EQ(world.GetRoutines().RunningCount(), 2u);
  run.RunFor(1);
  EXPECT_EQ(owner.steps.size(), ownerSteps);
  EXPECT_GE(other.steps.size(), 2u * 10);
}

TEST_F(CoreRoutine, DelayedCallRunsOnTimeAndDiesWithItsComponent) {
  int calls = 0;
  owner.Invoke([&] { ++calls; }, 0.5f);
  run.Frames(29);
  EXPECT_EQ(calls, 0);
  run.Frame();
  EXPECT_EQ(calls, 1);

  owner.Invoke([&] { ++calls; }, 0.5f);
  node.Destroy();
  run.RunFor(1);
  EXPECT_EQ(calls, 1);
}

// Routines and calls started in a frame's earlier phases (a trigger, a
// per-frame step) count their wait from that frame's time, not the last one's.
struct LateStarter : Component {
  int startAtFrame = 0;
  double startedAt = -1, resumedAt = -1, calledAt = -1;
  Routine WaitEnum() {
    co_await WaitForSeconds{0.1f};
    resumedAt = GetWorld().GetTime().time;
  }
  void OnUpdate() override {
    if (GetWorld().GetTime().frameCount != startAtFrame) return;
    startedAt = GetWorld().GetTime().time;
    StartRoutine(WaitEnum());
    Invoke([this] { calledAt = GetWorld().GetTime().time; }, 0.1f);
  }
};

TEST_F(CoreRoutine, WaitsStartedBeforeTheRoutinePhaseCountFromThisFrame) {
  LateStarter& late = world.CreateNode("late").AddComponent<LateStarter>();
  late.startAtFrame = 10;
  run.Frames(30);
  ASSERT_GT(late.startedAt, 0);
  EXPECT_NEAR(late.resumedAt - late.startedAt, 0.1, 1e-4);
  EXPECT_NEAR(late.calledAt - late.startedAt, 0.1, 1e-4);
}

}  // namespace
