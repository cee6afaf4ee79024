// Poses, Euler conventions, re-parenting and the random source.
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/core/World.h"

using namespace engine;

namespace {

// Checks the geometry that nodes and vectors follow, and the limits of the random source. This
// helper compares vectors one component at a time within a tolerance, which is widened where
// angles in degrees make a round trip. Tests that need nodes build their own world, so no pose
// carries over from one to another.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CoreMath, EulerAnglesFollowTheWorldConvention) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  } cases[] = {
      {{0, 90, 0}, {1, 0, 0}},   // yaw right
      {{90, 0, 0}, {0, -1, 0}},  // pitch down
      {{0, 0, 90}, {0, 0, 1}},   // roll keeps forward
      {{0, 180, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) ExpectNear(QuatFromEuler(c.euler) * kForward, c.forward);
  // Turning the forward axis cannot reveal a roll, so its direction is checked on the right axis,
  // which must end up pointing up.
  ExpectNear(QuatFromEuler({0, 0, 90}) * kRight, kUp);
  // Angles must come back in the same form, 300 as 300 and not -60. The pitches stay below 90
  // degrees, where one rotation can be written in several ways.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(45, 300, 5), Vec3(0, 0, 270)})
    ExpectNear(EulerFromQuat(QuatFromEuler(e)), e, 1e-2f);
}

TEST(CoreMath, ReparentKeepsWorldPoseOrLocalPose) {
  World world;
  Node& a = world.CreateNode("a");
  a.SetPosition({5, 0, 0});
  a.SetEulerAngles({0, 90, 0});
  a.SetLocalScale({2, 2, 2});
  Node& b = world.CreateNode("b");
  b.SetPosition({5, 0, 2});
  // Keeping the world pose means the local one absorbs the parent's turn and doubled scale: b
  // stays 2 units off and its world scale stays 1.
  b.SetParent(&a, true);
  ExpectNear(b.Position(), {5, 0, 2});
  ExpectNear(b.Forward(), {0, 0, 1});
  ExpectNear(b.LossyScale(), {1, 1, 1});
  Node& c = world.CreateNode("c");
  c.SetLocalPosition({0, 0, 1});
  c.SetParent(&a, false);
  ExpectNear(c.Position(), {7, 0, 0});  // a's forward is +X, scaled by 2
  ExpectNear(a.InverseTransformPoint(c.Position()), {0, 0, 1});
}

// Caches of world shapes (the physics) trust the pose stamp: it must move
// with every change of a node's world pose, and only then.
TEST(CoreMath, PoseStampMovesWithTheWorldPoseOnly) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because none of the lambdas captures anything; each gets
    // the nodes it needs as arguments.
    void (*act)(Node& root, Node& mid, Node& leaf, Node& other);
    bool moves;
  };
  const Case cases[] = {
      {"own move",
       [](Node&, Node&, Node& l, Node&) {
         l.SetLocalPosition({1, 0, 0});
       },
       true},
      {"parent turned",
       [](Node&, Node& m, Node&, Node&) {
         m.SetLocalEulerAngles({0, 90, 0});
       },
       true},
      {"root scaled",
       [](Node& r, Node&, Node&, Node&) {
         r.SetLocalScale({2, 2, 2});
       },
       true},
      {"parent moved elsewhere", [](Node&, Node& m, Node&, Node& o) { m.SetParent(&o, false); },
       true},
      {"other node moved",
       [](Node&, Node&, Node&, Node& o) {
         o.SetLocalPosition({0, 3, 0});
       },
       false},
      {"child of the leaf moved",
       [](Node&, Node&, Node& l, Node&) {
         l.GetWorld().CreateNode("below", &l).SetLocalPosition({0, 1, 0});
       },
       false},
      {"parent hidden", [](Node&, Node& m, Node&, Node&) { m.SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    // A new world for each case, so an earlier change cannot affect a later stamp.
    World world;
    Node& root = world.CreateNode("root");
    Node& mid = world.CreateNode("mid", &root);
    Node& leaf = world.CreateNode("leaf", &mid);
    Node& other = world.CreateNode("other");
    const uint64_t before = leaf.PoseStamp();
    c.act(root, mid, leaf, other);
    // Only whether the stamp differs is compared; the size of the step is left open.
    EXPECT_EQ(leaf.PoseStamp() != before, c.moves) << c.what;
  }
}

TEST(CoreMath, LookAtAndForward) {
  World world;
  Node& n = world.CreateNode("n");
  n.SetPosition({1, 0, 1});
  n.LookAt({1, 0, 5});
  ExpectNear(n.Forward(), {0, 0, 1});
  n.LookAt({-3, 0, 1});
  ExpectNear(n.Forward(), {-1, 0, 0});
  ExpectNear(n.Up(), {0, 1, 0});
  n.SetForward({0, 0, 0});  // a zero direction must not produce NaNs
  EXPECT_FALSE(std::isnan(n.Forward().x));
}

TEST(CoreMath, SlerpVectorTurnsByTheAngleAndBlendsTheLength) {
  const Vec3 from{10, 0, 0}, to{0, 0, 20};
  const Vec3 mid = SlerpVector(from, to, 0.5f);
  // Halfway between lengths 10 and 20 is 15, while the direction has turned 45 of the 90 degrees.
  EXPECT_NEAR(glm::length(mid), 15, 1e-4);
  ExpectNear(glm::normalize(mid), glm::normalize(Vec3(1, 0, 1)));
  ExpectNear(SlerpVector(from, to, 1.5f), to);  // clamped
  // Equal inputs have no angle between them, where a blend that divides by the sine of the angle
  // would fail.
  ExpectNear(SlerpVector(to, to, 0.3f), to);
}

TEST(CoreMath, SlerpVectorBetweenOppositeLevelDirectionsTurnsAboutTheVertical) {
  // A walker facing straight away from its goal must turn round, not tip over.
  for (const Vec3& from : {Vec3(0, 0, 1), Vec3(1, 0, 0), glm::normalize(Vec3(1, 0.2f, -1))}) {
    // Exactly opposite directions do not determine a turning axis, so one has to be chosen.
    const Vec3 to = -from;
    const Vec3 step = SlerpVector(from, to, 0.1f);
    // A tenth of 180 degrees is 18. A level start keeps y at 0, and a tilted one shrinks its y by
    // the cosine.
    EXPECT_NEAR(step.y, from.y * std::cos(glm::radians(18.0f)), 1e-4f);
    EXPECT_NEAR(glm::length(step), 1, 1e-4f);
    // For a level start the tip moves 2 * sin(9 degrees), about 0.31, sideways, well over the
    // limit.
    EXPECT_GT(glm::length(Vec3(step.x, 0, step.z) - Vec3(from.x, 0, from.z)), 0.1f);
    ExpectNear(SlerpVector(from, to, 1), to);
  }
}

TEST(CoreRandom, RangesHaveTheirDocumentedEnds) {
  Random r(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    // The integer range leaves out its upper end, while the float range below may return it. Over
    // 20000 draws, missing 0 or 3 by chance is practically impossible.
    const int v = r.Range(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    sawLow |= v == 0;
    sawHigh |= v == 3;
    const float f = r.Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range returns its lower end.
  EXPECT_EQ(r.Range(5, 5), 5);
  // Equal seeds must give equal sequences.
  Random a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

}  // namespace
