// The delay manager's two slots, driven frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/DelayManager.h"
#include "tests/support/GameWorld.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;

namespace {

class DelayManagerTest : public testing::Test {
 protected:
  GameWorld g{GameWorldOptions().WithScene(
      [](engine::World& w) { w.CreateNode("delay").AddComponent<DelayManager>(); })};
  DelayManager& dm() { return *DelayManager::instance; }
  // The frame (counted from 1 after the request) in which `log` first holds `what`.
  std::vector<std::string> log;
  void SetUp() override { g.Frame(); }  // first-enabled step
  int FramesUntil(const std::string& what, int limit = 200) {
    for (int i = 1; i <= limit; ++i) {
      g.Frame();
      if (std::find(log.begin(), log.end(), what) != log.end()) return i;
    }
    return -1;
  }
};

TEST_F(DelayManagerTest, FrameCountRunsAtTheNthFrameStep) {
  struct Case {
    int frames, expected;
  };
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{0, 1}, Case{-4, 1}}) {
    log.clear();
    dm().Delay(c.frames, [&] { log.push_back("f"); });
    EXPECT_EQ(FramesUntil("f"), c.expected) << c.frames;
    EXPECT_FALSE(dm().HasPendingFrameCount());
  }
}

TEST_F(DelayManagerTest, DurationRunsOnceTheFrameTimeHasAddedUp) {
  struct Case {
    float seconds;
    int earliest, latest;
  };
  // 0.1 s at 1/60 s per frame: the sixth frame takes it to (about) zero;
  // none or less runs at the first frame step.
  for (Case c : {Case{0.1f, 6, 7}, Case{1.0f, 60, 61}, Case{0.0f, 1, 1}, Case{-3.0f, 1, 1}}) {
    log.clear();
    dm().Delay(c.seconds, [&] { log.push_back("t"); });
    const int at = FramesUntil("t");
    EXPECT_GE(at, c.earliest) << c.seconds;
    EXPECT_LE(at, c.latest) << c.seconds;
    EXPECT_FALSE(dm().HasPendingDuration());
  }
}

TEST_F(DelayManagerTest, ASecondRequestReplacesThePendingOne) {
  dm().Delay(0.5f, [&] { log.push_back("first"); });
  g.RunFor(0.2);
  dm().Delay(0.5f, [&] { log.push_back("second"); });
  const double asked = g.Time();
  g.RunUntil([&] { return !log.empty(); }, 2);
  EXPECT_EQ(log, std::vector<std::string>{"second"});
  EXPECT_NEAR(g.Time() - asked, 0.5, 1.5 / 60);
  g.RunFor(1);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(DelayManagerTest, BothSlotsInOneFrameRunTimedFirst) {
  dm().Delay(2, [&] { log.push_back("frames"); });
  dm().Delay(1.5f / 60, [&] { log.push_back("timed"); });
  g.Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"timed", "frames"}));
}

TEST_F(DelayManagerTest, CancelEmptiesOnlyItsSlot) {
  dm().Delay(1, [&] { log.push_back("frames"); });
  dm().Delay(0.0f, [&] { log.push_back("timed"); });
  dm().CancelDuration();
  g.Frames(3);
  EXPECT_EQ(log, std::vector<std::string>{"frames"});
  dm().Delay(1, [&] { log.push_back("frames2"); });
  dm().Delay(0.0f, [&] { log.push_back("timed2"); });
  dm().CancelAll();
  g.Frames(3);
  EXPECT_EQ(log.size(), 1u);
}

// The slot is emptied before its action runs, so an action may chain a new
// delay of its kind, or cancel, while it runs.
TEST_F(DelayManagerTest, AnActionMayRequestItsNextDelayWhileItRuns) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    if (runs < 3) dm().Delay(2, again);
  };
  dm().Delay(2, again);
  g.Frames(6);
  EXPECT_EQ(runs, 3);
  bool cancelledInside = false;
  dm().Delay(0.0f, [&] {
    dm().CancelAll();
    cancelledInside = true;
  });
  g.Frame();
  EXPECT_TRUE(cancelledInside);
}

TEST_F(DelayManagerTest, EndCallsRunThePendingActionAtOnce) {
  dm().Delay(10.0f, [&] { log.push_back("t"); });
  dm().OnDurationEnd();
  EXPECT_EQ(log, std::vector<std::string>{"t"});
  dm().OnDurationEnd();  // nothing pending: nothing runs
  dm().OnFrameCountEnd();
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
