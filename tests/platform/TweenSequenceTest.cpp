// Sequences: time line order, chaining of start values, loops, kill and complete.
#include <string>
#include <vector>

#include "tests/platform/TweenFixture.h"

namespace engine {
namespace {

// Drives sequences frame by frame and checks when their parts run, which values they leave and
// what ending them early does. Times in seconds become frame numbers at 60 a second, so a part
// ending at 0.5 s is expected in frame 30. Callbacks made by Note append their label and the
// current frame to the shared log, so one comparison checks both order and timing.
class TweenSequenceTest : public TweenFixture {
 protected:
  std::vector<std::string> log;
  std::function<void()> Note(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(world.GetTime().frameCount)); };
  }
};

TEST_F(TweenSequenceTest, CallbacksAndTweensRunInTimeLineOrder) {
  Node& n = MakeNode();
  // The callback runs in a later frame, so it captures a handle by value and not a reference to
  // the node.
  Handle<Node> h = n;
  Tweens::NewSequence()
      .InsertCallback(0, Note("a"))
      .InsertCallback(0,
                      [this, h] {
                        Note("b")();
                        // made inside a callback: starts next frame
                        Tweens::Scale(*h, 2.0f, 0.5f).OnStart(Note("scale"));
                      })
      .Append(Tweens::MoveX(n, 10, 0.5f).SetEase(Ease::Linear).OnComplete(Note("moved")))
      .AppendCallback(Note("c"))
      .AppendInterval(0.5f)
      .AppendCallback(Note("d"))
      .OnComplete(Note("done"));
  run.Frames(15);
  EXPECT_NEAR(n.Position().x, 5.0f, 1e-3f);
  run.Frames(60);
  // Time 0 falls in frame 1. The move ends at 0.5 s, so c shares frame 30 with it and follows its
  // completion; the interval puts d and the sequence's own completion at 1 s, frame 60.
  EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "scale@2", "moved@30", "c@30", "d@60",
                                           "done@60"}));
  EXPECT_EQ(world.GetTweens().ActiveCount(), 0u);
}

TEST_F(TweenSequenceTest, AppendedTweensChainTheirStartValuesAndLoopForEver) {
  Node& hand = MakeNode();
  Sequence seq = Tweens::NewSequence()
                     .Append(Tweens::Scale(hand, 1.2f, 0.3f).SetEase(Ease::Linear))
                     .Append(Tweens::Scale(hand, 0.8f, 0.5f).SetEase(Ease::Linear))
                     .AppendInterval(1.5f);
  seq.SetLoops(-1);
  EXPECT_NEAR(seq.Duration(), 2.3f, 1e-6f);
  EXPECT_EQ(Tweens::CountOn(hand), 1);  // the sequence, on its first tween's target
  for (int pass = 0; pass < 3; ++pass) {
    const int base = pass * 138;  // 2.3 s
    // Runs up to 9 frames into the pass from wherever the last one stopped: pass 0 leaves off at
    // frame 93, so pass 1 runs 138 + 9 - 93 = 54.
    run.Frames(base + 9 - static_cast<int>(world.GetTime().frameCount));
    // Half of 1 to 1.2. A later pass must start from 1 again: starting from the 0.8 left behind
    // would give 1.0 here.
    EXPECT_NEAR(hand.LocalScale().x, 1.1f, 1e-3f) << pass;
    run.Frames(24);  // 0.55 s: half way from 1.2 to 0.8
    EXPECT_NEAR(hand.LocalScale().x, 1.0f, 1e-3f) << pass;
    // Frame 93 of the pass is 1.55 s, inside the interval that began at 0.8 s, so the scale holds.
    run.Frames(60);
    EXPECT_NEAR(hand.LocalScale().x, 0.8f, 1e-4f) << pass;
  }
  Tweens::Kill(hand);
  EXPECT_FALSE(seq.IsActive());
  run.Frames(60);
  EXPECT_NEAR(hand.LocalScale().x, 0.8f, 1e-4f);
}

TEST_F(TweenSequenceTest, JoinRunsAlongsideAndRestartLoopsCount) {
  Node& n = MakeNode();
  int passes = 0;
  Tweens::NewSequence()
      .Append(Tweens::MoveX(n, 4, 0.5f).SetEase(Ease::Linear))
      .Join(Tweens::MoveZ(n, 2, 0.25f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++passes; })
      .SetLoops(3);
  run.Frames(15);
  EXPECT_NEAR(n.Position().x, 2.0f, 1e-3f);
  // The joined move lasts 0.25 s and has ended, while the one beside it is half way.
  EXPECT_NEAR(n.Position().z, 2.0f, 1e-4f);
  run.Frames(200);
  EXPECT_EQ(passes, 3);
  ExpectNear(n.Position(), Vec3(4, 0, 2));
}

TEST_F(TweenSequenceTest, KillAndCompleteOfASequence) {
  Node& n = MakeNode();
  int calls = 0;
  Sequence seq = Tweens::NewSequence()
                     .Append(Tweens::MoveX(n, 10, 1).OnComplete([&] { ++calls; }))
                     .Append(Tweens::Scale(n, 3.0f, 1))
                     .InsertCallback(1.5f, [&] { ++calls; });
  // At 0.5 s neither the first move's end nor the callback at 1.5 s has been reached, so both
  // calls must come from Complete.
  run.Frames(30);
  seq.Complete();
  EXPECT_EQ(calls, 2);
  EXPECT_NEAR(n.Position().x, 10.0f, 1e-5f);
  ExpectNear(n.LocalScale(), Vec3(3));

  Node& m = MakeNode();
  Sequence quiet = Tweens::NewSequence()
                       .Append(Tweens::MoveX(m, 10, 1).OnComplete([&] { ++calls; }))
                       .AppendCallback([&] { ++calls; });
  // The silence covers the completion of the tween inside as well as the sequence's own callback.
  quiet.Complete(false);
  EXPECT_EQ(calls, 2);
  EXPECT_NEAR(m.Position().x, 10.0f, 1e-5f);

  Node& k = MakeNode();
  Sequence killed = Tweens::NewSequence()
                        .Append(Tweens::MoveX(k, 10, 1).SetEase(Ease::Linear))
                        .AppendCallback([&] { ++calls; });
  run.Frames(30);
  killed.Kill();
  run.Frames(60);
  EXPECT_EQ(calls, 2);
  EXPECT_NEAR(k.Position().x, 5.0f, 1e-3f);
  EXPECT_EQ(world.GetTweens().ActiveCount(), 0u);
}

TEST_F(TweenSequenceTest, ATweenInsideLosesItsTargetQuietly) {
  Node& a = MakeNode();
  Node& b = MakeNode();
  bool done = false;
  Tweens::NewSequence()
      .Append(Tweens::MoveX(a, 10, 0.5f))
      .Append(Tweens::MoveX(b, 10, 0.5f).OnComplete([&] { FAIL(); }))
      .OnComplete([&] { done = true; });
  run.Frames(40);
  // Ten frames into b's move. The sequence still runs on to its end at frame 60, but b's
  // completion must not run.
  b.Destroy();
  run.Frames(30);
  EXPECT_TRUE(done);
  EXPECT_NEAR(a.Position().x, 10.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
