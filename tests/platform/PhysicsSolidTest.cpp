// Solid colliders: a dynamic body is kept out of walls and slides along them.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/PhysicsTestKit.h"

namespace {

using engine::Vec3;
using physics_test::PhysicsScene;
using physics_test::Steer;

class PhysicsSolid : public ::testing::Test, protected PhysicsScene {
 protected:
  // Distance of a point to the infinite vertical plane through `onWall` with normal `n`.
  static float SignedDistance(Vec3 p, Vec3 onWall, Vec3 n) { return glm::dot(p - onWall, n); }
};

struct SlideCase {
  const char* name;
  float wallYaw;  // degrees about Y
  Vec3 velocity;
};
// Cases print by name in test lists and failures.
void PrintTo(const SlideCase& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsSlide : public PhysicsSolid, public ::testing::WithParamInterface<SlideCase> {};

// The wall's face lies 2 units ahead of the body along the wall's normal; the body runs into
// it at 45 degrees: the motion along the wall must stay, the motion into it must go.
TEST_P(PhysicsSlide, KeepsTheTangentialPartAndNeverPassesThrough) {
  const SlideCase& c = GetParam();
  const float yaw = glm::radians(c.wallYaw);
  const Vec3 n{-std::sin(yaw), 0, -std::cos(yaw)};  // the face normal, toward the body
  const Vec3 t{std::cos(yaw), 0, -std::sin(yaw)};   // along the wall
  Wall(-n * 2.5f, {40, 2, 1}, c.wallYaw);           // 1 thick: face at distance 2
  engine::Node& p = Character("P", {0, 0, 0}, 0.5f);
  p.AddComponent<Steer>(c.velocity);
  const float speedAlong = glm::dot(c.velocity, t);

  float minDistance = 1e9f;
  for (int frame = 0; frame < 120; ++frame) {
    run.Frame();
    minDistance = std::min(minDistance, SignedDistance(p.Position(), -n * 2.0f, n));
  }
  // Never closer to the face than its radius (a little float slack).
  EXPECT_GE(minDistance, 0.5f - 1e-3f);
  EXPECT_NEAR(SignedDistance(p.Position(), -n * 2.0f, n), 0.5f, 1e-3f);
  // Two seconds of travel: the full tangential speed throughout.
  EXPECT_NEAR(glm::dot(p.Position(), t), speedAlong * 2.0f, 0.02f);
  EXPECT_NEAR(p.Position().y, 0, 1e-5f);
  // What is left of the velocity after the push runs along the wall.
  const Vec3 v = p.GetComponent<engine::Rigidbody>()->velocity;
  EXPECT_NEAR(glm::dot(v, n), 0, 1e-3f);
  EXPECT_NEAR(glm::dot(v, t), speedAlong, 1e-3f);
}

constexpr float kDiag = 3.5355339f;  // 5 / sqrt(2)

INSTANTIATE_TEST_SUITE_P(Walls, PhysicsSlide,
                         ::testing::Values(SlideCase{"AlongX", 0, {kDiag, 0, kDiag}},
                                           SlideCase{"Yawed45", 45, {0, 0, 5}},
                                           SlideCase{"Yawed30", 30,
                                                     Vec3(std::cos(glm::radians(-15.0f)), 0,
                                                          std::sin(glm::radians(-15.0f))) *
                                                         5.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PhysicsSolid, FastBodyDoesNotTunnelThroughAThinWall) {
  Wall({0, 0, 3}, {10, 2, 0.05f});
  engine::Node& p = Character("P", {0, 0, 0}, 0.3f);
  p.AddComponent<Steer>(Vec3(0, 0, 60));  // 1.2 per step, four times the radius
  run.RunFor(1);
  EXPECT_NEAR(p.Position().z, 3 - 0.025f - 0.3f, 1e-3f);
}

TEST_F(PhysicsSolid, CornerHoldsTheBody) {
  Wall({0, 0, 3}, {10, 2, 1});  // face z = 2.5
  Wall({3, 0, 0}, {1, 2, 10});  // face x = 2.5
  engine::Node& p = Character("P", {0, 0, 0}, 0.5f);
  p.AddComponent<Steer>(Vec3(4, 0, 3));
  run.RunFor(3);
  EXPECT_NEAR(p.Position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(p.Position().z, 2.0f, 1e-3f);
}

TEST_F(PhysicsSolid, FloorsAndLowMatsDoNotBlockButCountersDo) {
  Wall({0, -1, 0}, {100, 1, 100});  // floor, top at 0
  Wall({0, 0, 3}, {10, 0.04f, 1});  // a mat under the step height
  Wall({3, 0, 0}, {1, 0.9f, 20});   // a counter, face x = 2.5
  engine::Node& p = Character("P", {0, 0, 0}, 0.5f);
  p.AddComponent<Steer>(Vec3(0, 0, 5));
  run.RunFor(1.2);
  EXPECT_NEAR(p.Position().z, 6.0f, 0.02f);
  EXPECT_NEAR(p.Position().x, 0.0f, 1e-5f);
  p.GetComponent<Steer>()->velocity = Vec3(5, 0, 0);
  run.RunFor(1);
  EXPECT_NEAR(p.Position().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsSolid, BodyAboveAWallPassesOverIt) {
  Wall({0, 0, 3}, {10, 1, 1});
  engine::Node& p = Character("P", {0, 1.5f, 0}, 0.5f);  // capsule from 1.5 up
  p.AddComponent<Steer>(Vec3(0, 0, 5));
  run.RunFor(1.2);
  EXPECT_NEAR(p.Position().z, 6.0f, 0.02f);
}

TEST_F(PhysicsSolid, RoundPillarPushesOutRadially) {
  engine::Node& pillar = world.CreateNode("Pillar");
  pillar.SetPosition({0, 0, 3});
  pillar.AddComponent<engine::CapsuleCollider>(0.5f, 3.0f, Vec3(0, 1.5f, 0));
  engine::Node& p = Character("P", {0.3f, 0, 0}, 0.5f);
  p.AddComponent<Steer>(Vec3(0, 0, 5));
  run.RunFor(3);
  // Slid round the pillar and went on past it.
  EXPECT_GT(p.Position().z, 4.0f);
  EXPECT_GE(glm::length(glm::vec2(p.Position().x, p.Position().z - 3)), 1.0f - 1e-3f);
}

TEST_F(PhysicsSolid, SpawnedInsideAWallLeavesByTheNearestFace) {
  Wall({0, 0, 0}, {4, 2, 2});  // x in [-2, 2], z in [-1, 1]
  engine::Node& p = Character("P", {1.5f, 0, 0.2f}, 0.5f);
  run.Frames(2);
  EXPECT_NEAR(p.Position().x, 2.5f, 1e-3f);
  EXPECT_NEAR(p.Position().z, 0.2f, 1e-5f);
}

TEST_F(PhysicsSolid, KinematicBodiesAndTriggersDoNotBlock) {
  Volume("Zone", {0, 0, 3}, {10, 2, 1}, "Zone");
  engine::Node& mother = Character("Mother", {0, 0, 6}, 0.5f, "Mother");
  mother.GetComponent<engine::Rigidbody>()->isKinematic = true;
  mother.GetComponent<engine::CapsuleCollider>()->isTrigger = false;
  engine::Node& p = Character("P", {0, 0, 0}, 0.5f);
  p.AddComponent<Steer>(Vec3(0, 0, 5));
  run.RunFor(2);
  EXPECT_NEAR(p.Position().z, 10.0f, 0.05f);
  EXPECT_FLOAT_EQ(mother.Position().z, 6.0f);
}

}  // namespace
