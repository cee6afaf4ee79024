// Overlap tests of the collider shapes, and the broad phase checked against all pairs.
#include <gtest/gtest.h>

#include <random>

#include "platform/Engine.h"
#include "platform/physics/Shape.h"
#include "tests/platform/PhysicsTestKit.h"

namespace {

using engine::Quat;
using engine::QuatFromEuler;
using engine::Shape;
using engine::Vec3;

struct OverlapCase {
  const char* name;
  Shape a, b;
  bool overlaps;
};
// Cases print by name in test lists and failures.
void PrintTo(const OverlapCase& c, std::ostream* os) {
  *os << c.name;
}

Shape UnitBox(Vec3 c, Vec3 euler = Vec3(0)) {
  return Shape::Box(c, QuatFromEuler(euler), Vec3(0.5f));
}

class ShapeOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(ShapeOverlap, MatchesTheGeometry) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(c.a.Overlaps(c.b), c.overlaps);
  EXPECT_EQ(c.b.Overlaps(c.a), c.overlaps);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ShapeOverlap,
    ::testing::Values(
        OverlapCase{"SpheresApart", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2.01f, 0, 0}, 1),
                    false},
        OverlapCase{"SpheresTouchingDoNotOverlap", Shape::Sphere({0, 0, 0}, 1),
                    Shape::Sphere({2, 0, 0}, 1), false},
        OverlapCase{"SpheresOverlap", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({1.9f, 0, 0}, 1),
                    true},
        // The bounds overlap at the box's corner, the sphere does not reach it.
        OverlapCase{"SphereNearBoxCorner", UnitBox({0, 0, 0}), Shape::Sphere({1.2f, 1.2f, 0}, 0.9f),
                    false},
        OverlapCase{"SphereAtBoxCorner", UnitBox({0, 0, 0}), Shape::Sphere({1.1f, 1.1f, 0}, 0.9f),
                    true},
        // Turned 45 degrees, the box's corner reaches sqrt(0.5) along x.
        OverlapCase{"SphereMeetsTurnedBoxCorner", UnitBox({0, 0, 0}, {0, 45, 0}),
                    Shape::Sphere({1.2f, 0, 0}, 0.5f), true},
        OverlapCase{"SphereMissesTurnedBoxFace", UnitBox({0, 0, 0}, {0, 45, 0}),
                    Shape::Sphere({0.85f, 0, 0.85f}, 0.5f), false},
        // A capsule whose middle, not its ends, crosses the box.
        OverlapCase{"CapsuleMiddleThroughBox", UnitBox({0, 0, 0}),
                    Shape::Capsule({-3, 0.7f, 0}, {3, 0.7f, 0}, 0.25f), true},
        OverlapCase{"CapsulePassingAboveBox", UnitBox({0, 0, 0}),
                    Shape::Capsule({-3, 0.8f, 0}, {3, 0.8f, 0}, 0.25f), false},
        OverlapCase{"CapsuleDiagonalPastBoxEdge", UnitBox({0, 0, 0}),
                    Shape::Capsule({-1, 2.2f, 0}, {2.2f, -1, 0}, 0.1f), false},
        OverlapCase{"CapsulesCrossing", Shape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.2f),
                    Shape::Capsule({0, -2, 0.3f}, {0, 2, 0.3f}, 0.2f), true},
        OverlapCase{"CapsulesCrossingApart", Shape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.2f),
                    Shape::Capsule({0, -2, 0.41f}, {0, 2, 0.41f}, 0.2f), false},
        OverlapCase{"ParallelCapsules", Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
                    Shape::Capsule({0.9f, 1, 0}, {0.9f, 3, 0}, 0.5f), true},
        OverlapCase{"BoxesFaceToFace", UnitBox({0, 0, 0}), UnitBox({0.99f, 0, 0}), true},
        OverlapCase{"BoxesTouching", UnitBox({0, 0, 0}), UnitBox({1, 0, 0}), false},
        // Edge-on-edge: only the cross-product axes separate these.
        OverlapCase{"BoxesEdgeOnEdgeApart", UnitBox({0, 0, 0}, {0, 45, 0}),
                    UnitBox({0, 1.35f, 1.35f}, {45, 0, 0}), false},
        OverlapCase{"BoxesEdgeOnEdgeMeet", UnitBox({0, 0, 0}, {0, 45, 0}),
                    UnitBox({0, 0.9f, 0.9f}, {45, 0, 0}), true},
        OverlapCase{"TurnedBoxesCornerInFace", UnitBox({0, 0, 0}),
                    UnitBox({1.2f, 0, 0}, {0, 45, 0}), true}),
    [](const auto& info) { return info.param.name; });

TEST(ColliderShape, FollowsNodePoseAndScale) {
  engine::Engine world;
  engine::Node& parent = world.CreateNode("Parent");
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});  // local +Z turns to world +X
  parent.SetLocalScale({2, 2, 2});
  engine::Node& child = world.CreateNode("Child", &parent);
  child.SetLocalPosition({0, 0, 1});  // world (12, 0, 0)

  auto& capsule = child.AddComponent<engine::CapsuleCollider>(0.25f, 2.0f, Vec3(0, 0, 0));
  capsule.vertical = false;  // along local Z, so along world X
  const Shape s = capsule.CurrentShape();
  EXPECT_NEAR(s.Radius(), 0.5f, 1e-5f);
  // 4 long end to end: a segment of 4 - 2 * 0.5 = 3 along world X around (12, 0, 0).
  EXPECT_NEAR(std::min(s.A().x, s.B().x), 10.5f, 1e-4f);
  EXPECT_NEAR(std::max(s.A().x, s.B().x), 13.5f, 1e-4f);
  EXPECT_NEAR(s.A().z, 0, 1e-4f);

  auto& box = child.AddComponent<engine::BoxCollider>(Vec3(1, 1, 3), Vec3(0, 1, 0));
  const engine::Aabb b = box.CurrentShape().Bounds();
  EXPECT_NEAR(b.min.x, 9, 1e-4f);  // 3 along local Z, doubled, along world X
  EXPECT_NEAR(b.max.x, 15, 1e-4f);
  EXPECT_NEAR(b.min.y, 1, 1e-4f);  // centre 1 up, scaled: y in [1, 3]
  EXPECT_NEAR(b.max.y, 3, 1e-4f);
}

// Many volumes of every shape and size, some very wide, and bodies scattered among them:
// after each step the open contacts are exactly the overlapping eligible pairs.
TEST(PhysicsBroadPhase, FindsExactlyTheOverlappingPairs) {
  physics_test::PhysicsScene scene;
  engine::World& world = scene.world;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-20, 20), size(0.2f, 3), unit(0, 1), angle(0, 360);
  std::vector<engine::Node*> volumes, bodies;
  for (int i = 0; i < 300; ++i) {
    engine::Node& n = world.CreateNode("V" + std::to_string(i));
    n.SetPosition({pos(rng), pos(rng) * 0.1f, pos(rng)});
    n.SetEulerAngles({angle(rng), angle(rng), angle(rng)});
    const float kind = unit(rng);
    engine::Collider* c;
    if (i % 50 == 0)
      c = &n.AddComponent<engine::BoxCollider>(Vec3(40, 1, 2));  // wider than the window
    else if (kind < 0.4f)
      c = &n.AddComponent<engine::BoxCollider>(Vec3(size(rng), size(rng), size(rng)));
    else if (kind < 0.7f)
      c = &n.AddComponent<engine::SphereCollider>(size(rng) * 0.5f);
    else
      c = &n.AddComponent<engine::CapsuleCollider>(size(rng) * 0.3f, size(rng) * 2);
    c->isTrigger = unit(rng) < 0.8f;  // some solids: they meet trigger bodies only
    volumes.push_back(&n);
  }
  for (int i = 0; i < 40; ++i) {
    engine::Node& n = world.CreateNode("B" + std::to_string(i));
    n.SetPosition({pos(rng), 0, pos(rng)});
    n.AddComponent<engine::Rigidbody>().isKinematic = true;  // placed by hand, never pushed
    auto& c = n.AddComponent<engine::SphereCollider>(size(rng) * 0.5f);
    c.isTrigger = i % 3 == 0;
    bodies.push_back(&n);
  }
  auto isTrigger = [](engine::Node* n) { return n->GetComponent<engine::Collider>()->isTrigger; };
  auto shapeOf = [](engine::Node* n) {
    return n->GetComponent<engine::Collider>()->CurrentShape();
  };
  for (int round = 0; round < 6; ++round) {
    for (engine::Node* b : bodies) b->SetPosition({pos(rng), pos(rng) * 0.1f, pos(rng)});
    scene.run.Frames(2);
    size_t expected = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
      for (engine::Node* v : volumes) {
        const bool meet =
            (isTrigger(bodies[i]) || isTrigger(v)) && shapeOf(bodies[i]).Overlaps(shapeOf(v));
        expected += meet;
        ASSERT_EQ(world.GetPhysics().InContact(*bodies[i], *v), meet)
            << bodies[i]->Name() << " / " << v->Name() << " round " << round;
      }
      for (size_t j = i + 1; j < bodies.size(); ++j) {
        const bool meet = (isTrigger(bodies[i]) || isTrigger(bodies[j])) &&
                          shapeOf(bodies[i]).Overlaps(shapeOf(bodies[j]));
        expected += meet;
        ASSERT_EQ(world.GetPhysics().InContact(*bodies[i], *bodies[j]), meet);
      }
    }
    EXPECT_EQ(world.GetPhysics().ContactCount(), expected);
    EXPECT_GT(expected, 10u);  // the scene really has contacts to find
  }
}

}  // namespace
