// Node, number and value tweens: curves, timing, loops, controls and lifetime.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "tests/platform/TweenFixture.h"

namespace engine {
namespace {

// ---------------------------------------------------------------- easing

struct EaseCase {
  Ease ease;
  float t;
  // Eased progress, not clamped to 0..1: the back curves leave that range.
  float expected;
};

// Out-quad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and in-out-quad at 0.25 is 2 * 0.25 * 0.25 = 0.125.
// Out-back overshoots 1 by the same 0.0877 that in-back dips below 0, as one is the other
// mirrored.
TEST(TweenEase, EndpointsAndMidpoints) {
  const Ease all[] = {Ease::Linear,    Ease::OutQuad, Ease::OutCubic,
                      Ease::InOutQuad, Ease::OutBack, Ease::InBack};
  for (Ease e : all) {
    EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, 1e-6f) << static_cast<int>(e);
    EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, 1e-6f) << static_cast<int>(e);
  }
  const EaseCase cases[] = {
      {Ease::Linear, 0.5f, 0.5f},        {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InBack, 0.5f, -0.0876975f},
  };
  for (const EaseCase& c : cases)
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
}

class TweenTest : public TweenFixture {};

// No SetEase here: out-quad at half time is 0.75, so 7.5 of 10 units, where a linear default would
// give 5.
TEST_F(TweenTest, DefaultCurveIsOutQuad) {
  Node& n = MakeNode();
  Tweens::Move(n, {10, 0, 0}, 1);
  run.Frames(30);
  EXPECT_NEAR(n.Position().x, 7.5f, 1e-3f);
  run.Frames(30);
  EXPECT_NEAR(n.Position().x, 10.0f, 1e-5f);
}

TEST_F(TweenTest, EaseShapesTheMotion) {
  Node& n = MakeNode();
  Tweens::Move(n, {10, 0, 0}, 1).SetEase(Ease::InBack);
  run.Frames(30);
  EXPECT_NEAR(n.Position().x, -0.876975f, 1e-3f);  // in-back first swings back
}

// ---------------------------------------------------------------- timing

TEST_F(TweenTest, DelayHoldsAndStartsFromTheValueAtStart) {
  Node& n = MakeNode();
  int started = 0;
  // -1 cannot be a frame number, so a start that never came would show.
  int startFrame = -1;
  Tweens::Move(n, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
    ++started;
    startFrame = static_cast<int>(world.GetTime().frameCount);
  });
  run.Frames(15);
  n.SetPosition({4, 0, 0});  // moved by someone else during the delay
  // 29 frames in all, one short of the 0.5 s delay.
  run.Frames(14);
  EXPECT_EQ(started, 0);
  EXPECT_NEAR(n.Position().x, 4.0f, 1e-6f);
  run.Frame();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(startFrame, 30);
  // Frame 60 is 0.5 s after the start, half of the tween's own second: the delay adds to the
  // duration and does not eat into it.
  run.Frames(30);
  EXPECT_NEAR(n.Position().x, 4.0f + 6.0f * 0.5f, 1e-3f);  // from 4, not from 0
  run.Frames(40);
  EXPECT_EQ(started, 1);
  EXPECT_NEAR(n.Position().x, 10.0f, 1e-5f);
}

TEST_F(TweenTest, CompletesAfterItsDurationOnce) {
  Node& n = MakeNode();
  int completed = 0;
  int updates = 0;
  Tween t =
      Tweens::Scale(n, 2.0f, 0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
  // One frame short of 0.5 s, to pin the completion to frame 30 and not merely to some frame
  // before it.
  run.Frames(29);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(t.IsActive());
  run.Frame();
  EXPECT_EQ(completed, 1);
  // The last frame counts as an update too, so 30 frames give 30 updates.
  EXPECT_EQ(updates, 30);
  EXPECT_FALSE(t.IsActive());
  ExpectNear(n.LocalScale(), Vec3(2));
  // Further frames must not complete it again.
  run.Frames(10);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ZeroDurationFinishesOnTheFirstFrame) {
  Node& n = MakeNode();
  bool done = false;
  Tweens::Scale(n, Vec3(3), 0).OnComplete([&] { done = true; });
  // Even with no duration the end value and the completion are checked after a frame has run, not
  // straight after the call.
  run.Frame();
  EXPECT_TRUE(done);
  ExpectNear(n.LocalScale(), Vec3(3));
}

// ---------------------------------------------------------------- loops

struct LoopCase {
  int loops;  // as given to SetLoops
  LoopType type;
  int passes;  // played
  // Restart ends at 10 whatever the count; ping-pong ends at 10 after an odd number of passes and
  // back at 0 after an even one.
  float endX;
};

TEST_F(TweenTest, LoopsEndWhereTheirLastPassEnds) {
  const LoopCase cases[] = {
      {0, LoopType::Restart, 1, 10},  // no count below one pass
      {1, LoopType::Restart, 1, 10}, {1, LoopType::PingPong, 1, 10}, {3, LoopType::Restart, 3, 10},
      {2, LoopType::PingPong, 2, 0},  // out and back: ends where it began
      {4, LoopType::PingPong, 4, 0}, {3, LoopType::PingPong, 3, 10},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "SetLoops(" << c.loops << ")");
    Node& n = MakeNode();
    int completed = 0;
    Tweens::MoveX(n, 10, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completed;
    });
    // Stops one frame before the end: three passes of 30 frames run 89 here, and the 90th must
    // complete the tween, once for all passes together.
    run.Frames(30 * c.passes - 1);
    EXPECT_EQ(completed, 0);
    run.Frame();
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(n.Position().x, c.endX, 1e-4f);
  }
}

TEST_F(TweenTest, RestartBeginsEachPassAtTheStartAndPingPongComesBack) {
  Node& a = MakeNode();
  Node& b = MakeNode();
  Tweens::MoveX(a, 10, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
  Tweens::MoveX(b, 10, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::PingPong);
  run.Frames(45);  // a quarter... three quarters of the second pass
  EXPECT_NEAR(a.Position().x, 5.0f, 1e-3f);
  // Both stand at 5 in the middle of a pass, so this moment cannot tell the two loop types apart;
  // the next one does.
  EXPECT_NEAR(b.Position().x, 5.0f, 1e-3f);
  run.Frames(6);  // 0.6 of the second pass
  // 51 frames are 1.7 passes: the restarted tween is at 7, the one coming back at 10 - 7 = 3.
  EXPECT_NEAR(a.Position().x, 7.0f, 1e-3f);
  EXPECT_NEAR(b.Position().x, 3.0f, 1e-3f);
  run.Frames(600);  // for ever
  EXPECT_EQ(world.GetTweens().ActiveCount(), 2u);
}

TEST_F(TweenTest, PingPongRunsTheCurveBackwardOnTheWayBack) {
  Node& n = MakeNode();
  Tweens::MoveX(n, 10, 1).SetEase(Ease::OutQuad).SetLoops(2, LoopType::PingPong);
  run.Frames(60 + 15);  // a quarter into the way back: out-quad at 0.75
  // Out-quad at 0.75 is 0.9375, so x is 9.375. Easing the way back as a fresh out-quad from 10 to
  // 0 would already be down at 5.625.
  EXPECT_NEAR(n.Position().x, 10.0f * EvaluateEase(Ease::OutQuad, 0.75f), 1e-3f);
}

// ---------------------------------------------------------------- controls

struct EndCase {
  const char* name;
  int how;  // 0 kill, 1 complete with callbacks, 2 complete without
  // x right after the call and still a second later; 7.5 is the default out-quad at half time.
  float x;
  int completed;
};

TEST_F(TweenTest, KillStopsWhereItIsCompleteJumpsToTheEnd) {
  const EndCase cases[] = {
      {"kill", 0, 7.5f, 0},
      {"complete", 1, 10.0f, 1},
      {"complete silently", 2, 10.0f, 0},
  };
  for (const EndCase& c : cases) {
    Node& n = MakeNode();
    int completed = 0;
    // Counts updates that arrive once the test has ended the tween.
    int updatesAfter = 0;
    bool ended = false;
    Tween t = Tweens::Move(n, {10, 0, 0}, 1)
                  .OnUpdate([&] { updatesAfter += ended ? 1 : 0; })
                  .OnComplete([&] { ++completed; });
    run.Frames(30);
    if (c.how == 0) t.Kill();
    if (c.how == 1) t.Complete();
    if (c.how == 2) t.Complete(false);
    // Raised after the call, so an update run inside Complete itself is not counted.
    ended = true;
    EXPECT_FALSE(t.IsActive()) << c.name;
    EXPECT_NEAR(n.Position().x, c.x, 1e-3f) << c.name;
    EXPECT_EQ(completed, c.completed) << c.name;
    // Runs well past the tween's natural end, where one that was still alive would move the node
    // or complete again.
    run.Frames(60);
    EXPECT_NEAR(n.Position().x, c.x, 1e-3f) << c.name;
    EXPECT_EQ(completed, c.completed) << c.name;
    EXPECT_LE(updatesAfter, c.how == 1 ? 1 : 0) << c.name;
    t.Kill();  // on a finished handle: nothing
    t.Complete();
    EXPECT_EQ(completed, c.completed) << c.name;
  }
}

// Frames spent paused do not count towards the duration: 30 + 15 + 15 playing frames make up the
// one second, however long the pauses between them last.
TEST_F(TweenTest, PauseHoldsPlayResumes) {
  Node& n = MakeNode();
  Tween t = Tweens::Move(n, {10, 0, 0}, 1).SetEase(Ease::Linear);
  run.Frames(30);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  run.Frames(100);
  EXPECT_NEAR(n.Position().x, 5.0f, 1e-3f);
  t.TogglePause();
  EXPECT_TRUE(t.IsPlaying());
  run.Frames(15);
  EXPECT_NEAR(n.Position().x, 7.5f, 1e-3f);
  t.TogglePause();
  run.Frames(10);
  // Play resumes after a pause made by TogglePause, so the two share one paused state.
  t.Play();
  run.Frames(15);
  EXPECT_NEAR(n.Position().x, 10.0f, 1e-5f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, EmptyHandleIsHarmless) {
  Tween t;
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  // The setters can be chained on an empty handle too, and the completion given here must not run.
  t.SetEase(Ease::Linear).SetLoops(3).OnComplete([] { FAIL(); });
  t.Pause();
  t.Kill();
  t.Complete();
  run.Frames(3);
}

TEST_F(TweenTest, KillAndCompleteByTarget) {
  Node& a = MakeNode();
  Node& b = MakeNode();
  int calls = 0;
  Tweens::Move(a, {10, 0, 0}, 1).OnComplete([&] { ++calls; });
  Tweens::Scale(a, 2.0f, 1).OnComplete([&] { ++calls; });
  Tweens::Move(b, {10, 0, 0}, 1).SetEase(Ease::Linear);
  run.Frames(30);
  EXPECT_EQ(Tweens::CountOn(a), 2);
  Tweens::Kill(a);
  EXPECT_EQ(Tweens::CountOn(a), 0);
  EXPECT_EQ(Tweens::CountOn(b), 1);
  // The place where the kill left it; a's tweens were half way, so one that lived on would move it
  // from here.
  const Vec3 held = a.Position();
  run.Frames(30);
  ExpectNear(a.Position(), held);
  EXPECT_EQ(calls, 0);
  EXPECT_NEAR(b.Position().x, 10.0f, 1e-5f);

  // Complete by target, without callbacks, on tweens that have not taken a step yet.
  Node& note = MakeNode({1, 1, 1});
  note.SetLocalScale(Vec3(0));
  Tweens::Scale(note, Vec3(0.2f, 0.2f, 0.4f), 0.4f).OnComplete([&] { ++calls; });
  Tweens::Path(note, {Vec3(1, 1, 1), Vec3(2, 2, 1), Vec3(3, 0, 1)}, 0.4f, PathType::CatmullRom)
      .OnComplete([&] { ++calls; });
  Tweens::Rotate(note, Vec3(0, 90, 0), 0.4f).OnComplete([&] { ++calls; });
  // No frame has run since these three were made, so their end values must be reached without a
  // first step.
  Tweens::Complete(note, false);
  EXPECT_EQ(calls, 0);
  ExpectNear(note.LocalScale(), Vec3(0.2f, 0.2f, 0.4f));
  ExpectNear(note.Position(), Vec3(3, 0, 1));
  // A yaw of 90 degrees turns forward (+Z) to right (+X).
  ExpectNear(note.Forward(), kRight);
  EXPECT_EQ(Tweens::CountOn(note), 0);

  // Kill with complete runs the callbacks.
  Tweens::Scale(note, 1.0f, 1).OnComplete([&] { ++calls; });
  Tweens::Kill(note, true);
  EXPECT_EQ(calls, 1);
  ExpectNear(note.LocalScale(), Vec3(1));
}

TEST_F(TweenTest, KillAllRunsNoCallbacks) {
  Node& n = MakeNode();
  bool called = false;
  Tweens::Move(n, {1, 0, 0}, 1).OnComplete([&] { called = true; });
  // Has no target, so the by-target calls could not reach it; KillAll must.
  Tweens::Float(0, 1, 1, [](float) {}).OnComplete([&] { called = true; });
  Tweens::NewSequence().InsertCallback(0.5f, [&] { called = true; });
  run.Frames(10);
  Tweens::KillAll();
  EXPECT_EQ(world.GetTweens().ActiveCount(), 0u);
  // Goes past the ends of both tweens and the sequence's callback at 0.5 s, so a survivor would
  // set the flag.
  run.Frames(90);
  EXPECT_FALSE(called);
}

// ---------------------------------------------------------------- lifetime

class Probe : public Component {
 public:
  float value = 0;
};

// A widget's tweens sit on its node (scale) and on its components (alpha): "every
// tween on the node" is both, its children's are not; the exact form takes the node's own.
TEST_F(TweenTest, ByNodeReachesItsComponentsButNotItsChildren) {
  struct Case {
    const char* name;
    // A plain function pointer: the lambdas in the table must capture nothing.
    void (*act)(Node&);
    // Whether the node's own tween and the component's tween are still active right after act.
    bool scaleLives, valueLives;
    // Both tweens share one counter, so 2 means that both completed with their callbacks.
    int completions;
  };
  const Case cases[] = {
      {"Kill", [](Node& n) { Tweens::Kill(n); }, false, false, 0},
      {"KillCompleting", [](Node& n) { Tweens::Kill(n, true); }, false, false, 2},
      {"Complete", [](Node& n) { Tweens::Complete(n); }, false, false, 2},
      {"CompleteSilently", [](Node& n) { Tweens::Complete(n, false); }, false, false, 0},
      {"KillExact", [](Node& n) { Tweens::KillExact(n); }, false, true, 0},
      {"CompleteExact", [](Node& n) { Tweens::CompleteExact(n); }, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node& panel = MakeNode();
    Probe& alpha = panel.AddComponent<Probe>();
    Node& child = MakeNode(Vec3(0), &panel);
    int completions = 0;
    Tween scale = Tweens::Scale(panel, 0.0f, 1).OnComplete([&] { ++completions; });
    Tween value = Tweens::To(
                      alpha, [](Probe& p) { return p.value; },
                      [](Probe& p, float v) { p.value = v; }, 1.0f, 1)
                      .OnComplete([&] { ++completions; });
    Tween childMove = Tweens::Move(child, {5, 0, 0}, 1);
    run.Frames(10);
    // The scale and the value tween; the child's move is left out. The exact count below leaves
    // out the component's as well.
    EXPECT_EQ(Tweens::CountOn(panel), 2);
    EXPECT_EQ(Tweens::CountExact(panel), 1);
    c.act(panel);
    EXPECT_EQ(scale.IsActive(), c.scaleLives);
    EXPECT_EQ(value.IsActive(), c.valueLives);
    EXPECT_TRUE(childMove.IsActive());
    EXPECT_EQ(completions, c.completions);
    // In the exact cases the value tween is still running and its callback refers to this pass's
    // counter. Destroying its target ends it without callbacks before that counter goes out of
    // scope.
    panel.Destroy();
    run.Frame();
  }
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensWithoutCallbacks) {
  Node& n = MakeNode();
  Probe& probe = n.AddComponent<Probe>();
  int calls = 0;
  Tween move =
      Tweens::Move(n, {10, 0, 0}, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  Tween value =
      Tweens::To(
          probe, [](Probe& p) { return p.value; }, [](Probe& p, float v) { p.value = v; }, 5.0f, 1)
          .OnComplete([&] { ++calls; });
  // The node comes first here, which ties this number tween to the node's life although it never
  // moves it.
  Tween bound = Tweens::Float(n, 0, 1, 1, [&](float) { ++calls; });
  run.Frames(10);
  // Updates have been counting up to here; from now on a single call is a failure.
  calls = 0;
  n.Destroy();
  // Beyond the one second, so a completion that was merely pending would show.
  run.Frames(90);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_FALSE(bound.IsActive());
  EXPECT_EQ(world.GetTweens().ActiveCount(), 0u);
}

// A tween runs on whatever its target's active state: a deactivated node goes on
// moving (unseen) and its completion runs; a node activated again stands at the end.
TEST_F(TweenTest, InactiveTargetsRunOnAndComplete) {
  Node& n = MakeNode();
  Probe& probe = n.AddComponent<Probe>();
  int completions = 0;
  Tweens::Move(n, {6, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Tweens::To(
      probe, [](Probe& p) { return p.value; }, [](Probe& p, float v) { p.value = v; }, 2.0f, 1)
      .SetEase(Ease::Linear)
      .OnComplete([&] { ++completions; });
  // 15 frames active, 15 inactive and 30 more inactive make up the full second, so time must go on
  // counting while the node is off.
  run.Frames(15);
  n.SetActive(false);
  run.Frames(15);
  EXPECT_NEAR(n.Position().x, 3.0f, 1e-4f);  // half way, inactive for the second quarter
  EXPECT_NEAR(probe.value, 1.0f, 1e-4f);
  run.Frames(30);
  EXPECT_EQ(completions, 2);
  n.SetActive(true);
  ExpectNear(n.Position(), {6, 0, 0});

  // Made on an inactive node, and on a disabled component, they start and finish too.
  n.SetActive(false);
  probe.SetEnabled(false);
  Tween later = Tweens::Move(n, {0, 0, 0}, 0.5f);
  Tween value = Tweens::To(
      probe, [](Probe& p) { return p.value; }, [](Probe& p, float v) { p.value = v; }, 0.0f, 0.5f);
  // The tweens need 30 frames; one is to spare.
  run.Frames(31);
  EXPECT_FALSE(later.IsActive());
  EXPECT_FALSE(value.IsActive());
  ExpectNear(n.Position(), Vec3(0));
  EXPECT_FLOAT_EQ(probe.value, 0.0f);
}

// Handles, and the by-target calls, reach the manager that made the tween, whichever
// World is current; a handle whose World is gone reads as inactive and does nothing.
TEST_F(TweenTest, HandlesReachTheirOwnWorldWhenAnotherIsCurrent) {
  Node& a = MakeNode();
  int completions = 0;
  Tween move = Tweens::Move(a, {6, 0, 0}, 1).OnComplete([&] { ++completions; });
  // Given a as its target, so CountOn(a) includes it although it moves nothing.
  Sequence seq = Tweens::NewSequence(a).AppendInterval(2).AppendCallback([&] { ++completions; });
  // Declared outside the block because it must outlive the other World.
  Tween scale;
  {
    Engine other;
    HeadlessRunner runOther{other};
    Node& b = other.CreateNode("b");
    Tween there = Tweens::Move(b, {1, 0, 0}, 1);
    runOther.Frame();
    // The rest of the block proves nothing unless the other World is the current one, so the test
    // stops here if it is not.
    ASSERT_EQ(World::Current(), &other);
    EXPECT_TRUE(move.IsActive());
    EXPECT_TRUE(move.IsPlaying());
    EXPECT_FLOAT_EQ(seq.Duration(), 2);
    move.Pause();
    EXPECT_FALSE(move.IsPlaying());
    move.Play();
    // Made in this World while the other is current: it still lands in its target's.
    scale = Tweens::Scale(a, 2.0f, 1);
    // The move, the sequence and the scale just made.
    EXPECT_EQ(Tweens::CountOn(a), 3);
    EXPECT_EQ(other.GetTweens().ActiveCount(), 1u);
    move.Complete();
    EXPECT_EQ(completions, 1);
    ExpectNear(a.Position(), {6, 0, 0});
    seq.Kill();
    Tweens::Kill(a);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(there.IsActive());  // the other World's tween is untouched
    EXPECT_EQ(world.GetTweens().ActiveCount(), 0u);
    // The handle now refers to the other World's tween, which goes with that World at the end of
    // the block.
    scale = there;
  }
  // Its World is gone: the handle is inactive and every call on it is harmless.
  EXPECT_FALSE(scale.IsActive());
  scale.Pause();
  scale.Complete();
  scale.Kill();
  // Past the sequence's end at 2 s (120 frames): had it survived its Kill, its callback would
  // raise the count to 2.
  run.Frames(150);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenMadeInACallbackStartsCleanlyNextFrame) {
  Node& n = MakeNode();
  Handle<Node> h = n;
  int secondStarted = -1;
  bool secondDone = false;
  // h is copied, while the counters are taken by reference and stay valid because the test runs
  // all the frames itself.
  Tweens::MoveX(n, 10, 0.5f).SetEase(Ease::Linear).OnComplete([&, h] {
    Tweens::MoveX(*h, 0, 0.5f)
        .SetEase(Ease::Linear)
        .OnStart([&] { secondStarted = static_cast<int>(world.GetTime().frameCount); })
        .OnComplete([&] { secondDone = true; });
  });
  run.Frames(30);
  EXPECT_NEAR(n.Position().x, 10.0f, 1e-5f);
  EXPECT_EQ(secondStarted, -1);  // not inside the frame that made it
  run.Frame();
  EXPECT_EQ(secondStarted, 31);
  // One linear step of the 30 that lead back from 10 to 0. It starts from 10, where the first
  // tween ended.
  EXPECT_NEAR(n.Position().x, 10.0f - 10.0f / 30.0f, 1e-3f);
  // 1 + 29 frames are its full half second.
  run.Frames(29);
  EXPECT_TRUE(secondDone);
  EXPECT_NEAR(n.Position().x, 0.0f, 1e-5f);
}

TEST_F(TweenTest, KillOrCompleteFromInsideItsOwnCallbacks) {
  Node& n = MakeNode();
  // Declared before the tween so that the callback can refer to it; it holds the tween by the time
  // the first update runs.
  Tween self;
  int updates = 0;
  bool completed = false;
  self = Tweens::MoveX(n, 10, 1)
             .OnUpdate([&] {
               if (++updates == 5) self.Kill();
             })
             .OnComplete([&] { completed = true; });
  // Fifteen frames more than the kill needs: the count stays at 5 and the completion must not
  // follow.
  run.Frames(20);
  EXPECT_EQ(updates, 5);
  EXPECT_FALSE(completed);

  Tween other;
  int otherUpdates = 0;
  other = Tweens::MoveZ(n, 10, 1)
              .OnUpdate([&] {
                ++otherUpdates;
                // Completing runs OnUpdate once more, which calls Complete again from inside the
                // first call. That must not begin another round, or the two callbacks would go on
                // calling each other.
                other.Complete();
                other.Complete();  // again, while its completion has already run
              })
              .OnComplete([&] {
                completed = true;
                other.Kill();
              });
  run.Frames(5);
  EXPECT_TRUE(completed);
  EXPECT_EQ(otherUpdates, 2);  // its own update, then the one of completing
  EXPECT_NEAR(n.Position().z, 10.0f, 1e-5f);

  // One tween kills another that comes later in the same frame: it does not step again.
  Node& m = MakeNode();
  Tween victim;
  // Made before the victim, so it steps first and its first update kills the victim before that
  // has moved at all.
  Tweens::MoveY(m, 1, 1).OnUpdate([&] { victim.Kill(); });
  victim = Tweens::MoveX(m, 10, 1).OnUpdate([] { FAIL() << "killed earlier this frame"; });
  run.Frames(3);
  EXPECT_NEAR(m.Position().x, 0.0f, 1e-6f);
}

// ---------------------------------------------------------------- node targets

TEST_F(TweenTest, OneAxisLeavesTheOthersWhereTheyAre) {
  Node& parent = MakeNode({5, 0, 0});
  // The scale of 2 makes local and world distances differ, so mixing up the two spaces shows in
  // the numbers.
  parent.SetLocalScale(Vec3(2));
  Node& kid = MakeNode({6, 1, 2}, &parent);
  Tweens::MoveY(kid, 1.5f, 0.5f).SetEase(Ease::OutCubic);
  run.Frames(10);
  kid.SetPosition({7, kid.Position().y, 3});  // x and z change meanwhile
  run.Frames(20);
  // x and z keep what was set half way through, so the tween writes y alone and does not restore
  // the position it began with.
  ExpectNear(kid.Position(), Vec3(7, 1.5f, 3));

  Tweens::LocalMoveZ(kid, 4, 0.5f);
  run.Frames(30);
  EXPECT_NEAR(kid.LocalPosition().z, 4.0f, 1e-5f);
  EXPECT_NEAR(kid.Position().z, 8.0f, 1e-4f);  // scaled by the parent

  // Local zero is the parent's own position, 5 on x.
  Tweens::LocalMove(kid, Vec3(0), 0.5f);
  run.Frames(30);
  ExpectNear(kid.Position(), Vec3(5, 0, 0));
}

TEST_F(TweenTest, RotationsShortestAndFull) {
  Node& gear = MakeNode();
  // Full keeps the angle as given, so -360 is a whole turn. The checks at each quarter follow it
  // round, since its end alone looks like no turn at all.
  Tweens::LocalRotate(gear, Vec3(0, 0, -360), 1, RotateMode::Full).SetEase(Ease::Linear);
  run.Frames(15);  // a quarter turn clockwise about Z
  ExpectNear(gear.Right(), Vec3(0, -1, 0));
  run.Frames(15);
  ExpectNear(gear.Right(), Vec3(-1, 0, 0));
  run.Frames(15);
  ExpectNear(gear.Right(), Vec3(0, 1, 0));
  run.Frames(15);
  ExpectNear(gear.Right(), kRight);

  // The shortest way to the same angle does not move at all.
  Node& still = MakeNode();
  Tweens::Rotate(still, Vec3(0, 0, -360), 1).SetEase(Ease::Linear);
  run.Frames(30);
  ExpectNear(still.Right(), kRight);

  // 270 about Y the shortest way turns 90 the other way.
  Node& turn = MakeNode();
  // 270 is the same heading as -90, so half way is -45 and forward points between -X and +Z.
  Tweens::Rotate(turn, Vec3(0, 270, 0), 1).SetEase(Ease::Linear);
  run.Frames(30);
  ExpectNear(turn.Forward(), glm::normalize(Vec3(-1, 0, 1)));
  run.Frames(30);
  ExpectNear(turn.Forward(), Vec3(-1, 0, 0));
}

TEST_F(TweenTest, LookAtTurnsToFaceThePoint) {
  Node& parent = MakeNode();
  parent.SetEulerAngles({0, 45, 0});
  Node& n = MakeNode({1, 0, 1}, &parent);
  // The point lies straight ahead on +Z from the node in world space. The parent's yaw of 45 must
  // be cancelled out, or forward would be off by that angle.
  Tweens::LookAt(n, {1, 0, 5}, 0.3f).SetEase(Ease::Linear);
  run.Frames(18);
  ExpectNear(n.Forward(), kForward);
  EXPECT_NEAR(glm::dot(n.Up(), kUp), 1.0f, 1e-4f);
}

// ---------------------------------------------------------------- numbers and values

TEST_F(TweenTest, FloatTweenDeliversEveryValueAndTheEnd) {
  std::vector<float> seen;
  std::string label;
  Tweens::Float(3, 250, 1, [&](float v) {
    seen.push_back(v);
    label = std::to_string(static_cast<int>(v));
  }).SetEase(Ease::Linear);
  run.Frames(30);
  // Half way from 3 to 250 is 126.5.
  EXPECT_NEAR(seen.back(), 3 + 247 * 0.5f, 1e-2f);
  run.Frames(30);
  EXPECT_EQ(seen.size(), 60u);
  EXPECT_FLOAT_EQ(seen.back(), 250.0f);
  // The cast cuts off the fraction, so a last value just under 250 would leave the label at 249.
  EXPECT_EQ(label, "250");
  // Strictly rising: no value is delivered twice, the last one included.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
}

class Tint : public Component {
 public:
  Vec2 anchored{0};
  Vec4 colour{1, 1, 1, 1};
  // w comes first, so this is no rotation.
  Quat turn{1, 0, 0, 0};
};

// One To call serves a two-part vector, a colour, a rotation and a single number: the getter reads
// the start value and the setter writes the steps.
TEST_F(TweenTest, GenericValueTweensOfEveryShape) {
  Node& n = MakeNode();
  Tint& t = n.AddComponent<Tint>();
  t.anchored = {100, 0};
  Tweens::To(
      t, [](Tint& c) { return c.anchored; }, [](Tint& c, Vec2 v) { c.anchored = v; }, Vec2(0, -50),
      1)
      .SetEase(Ease::Linear);
  Tweens::To(
      t, [](Tint& c) { return c.colour; }, [](Tint& c, Vec4 v) { c.colour = v; }, Vec4(1, 0, 0, 0),
      1)
      .SetEase(Ease::Linear);
  Tweens::To(
      t, [](Tint& c) { return c.turn; }, [](Tint& c, Quat q) { c.turn = q; },
      QuatFromEuler({0, 90, 0}), 1)
      .SetEase(Ease::Linear);
  // Drives the same alpha as the colour tween above. The delay lets that one finish first, so the
  // two do not fight over it.
  Tweens::To(
      t, [](Tint& c) { return c.colour.w; }, [](Tint& c, float a) { c.colour.w = a; }, 0.5f, 0.5f)
      .SetDelay(1);
  // Half way on all three: anchored goes from (100, 0) towards (0, -50), and a yaw of 45 turns
  // forward between +X and +Z.
  run.Frames(30);
  EXPECT_NEAR(t.anchored.x, 50, 1e-3f);
  EXPECT_NEAR(t.anchored.y, -25, 1e-3f);
  EXPECT_NEAR(t.colour.y, 0.5f, 1e-4f);
  ExpectNear(t.turn * kForward, glm::normalize(Vec3(1, 0, 1)));
  run.Frames(30);
  // The three tweens of one second are done; the delayed one is left.
  EXPECT_EQ(Tweens::CountOn(t), 1);
  EXPECT_NEAR(t.colour.w, 0.0f, 1e-5f);
  run.Frames(30);  // the alpha tween started from 0, the value at its start
  EXPECT_NEAR(t.colour.w, 0.5f, 1e-5f);
  Tweens::To(
      t, [](Tint& c) { return c.colour.w; }, [](Tint& c, float a) { c.colour.w = a; }, 1.0f, 1);
  // Kills by component before the first step, so alpha stays at 0.5 and never heads for 1.
  Tweens::Kill(t);
  run.Frames(10);
  EXPECT_NEAR(t.colour.w, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
