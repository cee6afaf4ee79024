// Plain node tweens (positions, scales, rotations) are stepped in runs of one
// kind and their writes held back while the nodes' lines are fetched: they
// must land as the one-at-a-time step would have put them, in the same order,
// before anything else looks.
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

// Every kind that steps in runs, made on a node with the same end and duration.
struct KindCase {
  const char* name;
  Tween (*make)(Node&, float duration);
  bool exact;  // the run makes Apply's sum; a position inside a pass has its own
};

const KindCase kKinds[] = {
    {"move",
     [](Node& n, float d) {
       return Tweens::Move(n, {-4, 9, 0.5f}, d);
     },
     false},
    {"local move",
     [](Node& n, float d) {
       return Tweens::LocalMove(n, {3, -2, 7}, d);
     },
     true},
    {"scale",
     [](Node& n, float d) {
       return Tweens::Scale(n, {0.2f, 3, 1.5f}, d);
     },
     true},
    {"rotate",
     [](Node& n, float d) {
       return Tweens::Rotate(n, Vec3{10, 200, -30}, d);
     },
     true},
    {"local rotate",
     [](Node& n, float d) {
       return Tweens::LocalRotate(n, Vec3{-70, 15, 120}, d);
     },
     true},
    {"rotate by euler",
     [](Node& n, float d) {
       return Tweens::Rotate(n, {0, 0, -360}, d, RotateMode::Full);
     },
     true},
    {"local rotate by euler",
     [](Node& n, float d) {
       return Tweens::LocalRotate(n, {90, 540, 0}, d, RotateMode::Full);
     },
     true},
    {"look at",
     [](Node& n, float d) {
       return Tweens::LookAt(n, {5, 1, -8}, d);
     },
     true},
};

void ExpectSamePose(const Node& a, const Node& b, bool exact) {
  const float tol = exact ? 0.0f : 1e-5f;
  ExpectNear(a.LocalPosition(), b.LocalPosition(), tol);
  ExpectNear(a.LocalScale(), b.LocalScale(), tol);
  const Quat qa = a.LocalRotation(), qb = b.LocalRotation();
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(qa[c], qb[c], tol) << "rotation lane " << c;
}

// An update callback takes a tween off the batched path, so a twin with one
// is the one-at-a-time reference, frame by frame, through every restart, for
// every kind that steps in runs, under a parent that moves, turns and scales
// the world.
TEST_F(TweenBatchTest, LoopingTweensMatchTheOneAtATimeStep) {
  const LoopTwinCase cases[] = {
      {"restart for ever", -1, LoopType::Restart, 0.5f, Ease::OutQuad},
      {"ping-pong for ever, overshooting", -1, LoopType::PingPong, 0.5f, Ease::OutBack},
      {"three passes, below the start", 3, LoopType::Restart, 0.25f, Ease::InBack},
      {"four ping-pong passes", 4, LoopType::PingPong, 0.3f, Ease::InOutQuad},
      {"passes shorter than a frame", -1, LoopType::Restart, 0.01f, Ease::Linear},
      {"ping-pong passes shorter than a frame", -1, LoopType::PingPong, 0.007f, Ease::OutQuad},
      {"ten passes shorter than a frame", 10, LoopType::PingPong, 0.004f, Ease::OutCubic},
  };
  for (const KindCase& kind : kKinds) {
    for (const LoopTwinCase& c : cases) {
      SCOPED_TRACE(testing::Message() << kind.name << ", " << c.name);
      Node* parents[2];
      for (Node*& p : parents) {
        p = &MakeNode({1, -2, 0.5f});
        p->SetRotation(QuatFromEuler({20, -35, 10}));
        p->SetLocalScale({2, 0.5f, 1});
      }
      Node& batched = MakeNode({1, 2, 3}, parents[0]);
      Node& twin = MakeNode({1, 2, 3}, parents[1]);
      Tween a = kind.make(batched, c.duration).SetEase(c.ease).SetLoops(c.loops, c.type);
      Tween b = kind.make(twin, c.duration).SetEase(c.ease).SetLoops(c.loops, c.type);
      b.OnUpdate([] {});
      for (int f = 0; f < 100; ++f) {
        run.Frame();
        ASSERT_EQ(a.IsActive(), b.IsActive()) << "frame " << f;
        ExpectSamePose(batched, twin, kind.exact);
        if (HasFailure()) FAIL() << "frame " << f;
      }
      Tweens::KillAll();
    }
  }
}

// Runs of one kind end where another kind starts: a scene of nested nodes
// whose tweens mix the kinds in runs of 1 to 40 (across block boundaries)
// poses every node as its twin stepped one tween at a time does, frame by
// frame. A child's world move lands after its parent's local move or scale
// of the same frame only when the writes keep their order.
TEST_F(TweenBatchTest, MixedKindsKeepCreationOrder) {
  constexpr int kNodes = 120;
  Random& rng = world.GetRandom();
  struct Plan {
    int kind;
    int parent;  // earlier node, or -1 for a root
    float duration;
    Ease ease;
    LoopType type;
  };
  std::vector<Plan> plans;
  for (int k = 0; k < kNodes;) {
    const int kind = rng.Range(0, static_cast<int>(std::size(kKinds)));
    const int length = rng.Range(1, 40);
    for (int j = 0; j < length && k < kNodes; ++j, ++k) {
      const Ease eases[] = {Ease::OutQuad, Ease::OutQuad, Ease::Linear, Ease::OutBack};
      plans.push_back({kind, k > 0 && rng.Range(0, 2) > 0 ? rng.Range(0, k) : -1,
                       rng.Range(0.05f, 0.6f), eases[rng.Range(0, 4)],
                       rng.Range(0, 2) ? LoopType::PingPong : LoopType::Restart});
    }
  }
  std::vector<Node*> scenes[2];
  for (int copy = 0; copy < 2; ++copy) {
    std::vector<Node*>& nodes = scenes[copy];
    for (const Plan& p : plans) {
      nodes.push_back(
          &MakeNode({float(nodes.size() % 7), 1, 2}, p.parent < 0 ? nullptr : nodes[p.parent]));
      Tween t = kKinds[p.kind].make(*nodes.back(), p.duration).SetEase(p.ease).SetLoops(-1, p.type);
      if (copy == 1) t.OnUpdate([] {});
    }
  }
  for (int f = 0; f < 90; ++f) {
    run.Frame();
    for (int k = 0; k < kNodes; ++k) {
      ExpectNear(scenes[0][k]->Position(), scenes[1][k]->Position(), 1e-3f);
      ExpectSamePose(*scenes[0][k], *scenes[1][k], false);
      if (HasFailure())
        FAIL() << "frame " << f << ", node " << k << ", kind " << kKinds[plans[k].kind].name;
    }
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
