// Plain position tweens are stepped in batches and their writes held back
// while the nodes' lines are fetched: they must land as the one-at-a-time
// step would have put them, in the same order, before anything else looks.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/TweenFixture.h"

namespace engine {
namespace {

class TweenBatchTest : public TweenFixture {};

struct LoopTwinCase {
  const char* name;
  int loops;
  LoopType type;
  float duration;
  Ease ease;
};

// An update callback takes a tween off the batched path, so a twin with one
// is the one-at-a-time reference, frame by frame, through every restart.
TEST_F(TweenBatchTest, LoopingMovesMatchTheOneAtATimeStep) {
  const LoopTwinCase cases[] = {
      {"restart for ever", -1, LoopType::Restart, 0.5f, Ease::OutQuad},
      {"ping-pong for ever, overshooting", -1, LoopType::PingPong, 0.5f, Ease::OutBack},
      {"three passes, below the start", 3, LoopType::Restart, 0.25f, Ease::InBack},
      {"four ping-pong passes", 4, LoopType::PingPong, 0.3f, Ease::InOutQuad},
      {"passes shorter than a frame", -1, LoopType::Restart, 0.01f, Ease::Linear},
      {"ping-pong passes shorter than a frame", -1, LoopType::PingPong, 0.007f, Ease::OutQuad},
      {"ten passes shorter than a frame", 10, LoopType::PingPong, 0.004f, Ease::OutCubic},
  };
  for (const LoopTwinCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node& batched = MakeNode({1, 2, 3});
    Node& twin = MakeNode({1, 2, 3});
    const Vec3 to{-4, 9, 0.5f};
    Tween a = Tweens::Move(batched, to, c.duration).SetEase(c.ease).SetLoops(c.loops, c.type);
    Tween b =
        Tweens::Move(twin, to, c.duration).SetEase(c.ease).SetLoops(c.loops, c.type).OnUpdate([] {
        });
    for (int f = 0; f < 100; ++f) {
      run.Frame();
      ASSERT_EQ(a.IsActive(), b.IsActive()) << "frame " << f;
      ExpectNear(batched.Position(), twin.Position(), 1e-5f);
      if (HasFailure()) FAIL() << "frame " << f;
    }
    a.Kill();
    b.Kill();
  }
}

struct OrderCase {
  int between;       // plain position tweens made between the parent's and the child's
  bool readByFloat;  // the reader is a number tween, else an update callback
};

// Writes land in creation order (a child's world move sees its parent's move
// of the same frame) and before any later tween's callback runs.
TEST_F(TweenBatchTest, WritesLandInOrderBeforeLaterCallbacks) {
  const OrderCase cases[] = {{0, true},   {5, false}, {31, true},
                             {32, false}, {33, true}, {100, false}};
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.between << " between, float reader " << c.readByFloat);
    Node& parent = MakeNode();
    Node& child = MakeNode({0, 0, 0}, &parent);
    Tweens::Move(parent, {10, 0, 0}, 1).SetEase(Ease::Linear);
    std::vector<Node*> others;
    for (int k = 0; k < c.between; ++k) {
      others.push_back(&MakeNode({float(k), 0, 0}));
      Tweens::Move(*others.back(), {float(k), 5, 0}, 1).SetEase(Ease::Linear);
    }
    Tweens::Move(child, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Vec3 parentSeen{-1}, childSeen{-1}, lastSeen{-1};
    const auto read = [&] {
      parentSeen = parent.Position();
      childSeen = child.Position();
      if (!others.empty()) lastSeen = others.back()->Position();
    };
    if (c.readByFloat)
      Tweens::Float(0, 1, 1, [&](float) { read(); });
    else
      Tweens::Float(0, 1, 1, [](float) {}).OnUpdate(read);
    // The child starts from where its parent's first step has taken it.
    const Vec3 childFrom{10.0f / 60.0f, 0, 0};
    for (int f = 1; f <= 30; ++f) {
      run.Frame();
      const float u = float(f) / 60.0f;
      ExpectNear(parent.Position(), {10 * u, 0, 0});
      ExpectNear(child.Position(), glm::mix(childFrom, Vec3{0, 0, 10}, u));
      ExpectNear(parentSeen, parent.Position());
      ExpectNear(childSeen, child.Position());
      if (!others.empty()) ExpectNear(lastSeen, others.back()->Position());
      if (HasFailure()) FAIL() << "frame " << f;
    }
    Tweens::KillAll();
  }
}

}  // namespace
}  // namespace engine
