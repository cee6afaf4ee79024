// The follow camera's spherical blend toward its world offset.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "shell/CameraManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;

namespace {

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
// clamp prevents that.
float Angle(engine::Vec3 a, engine::Vec3 b) {
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

class CameraFollow : public testing::Test {
 protected:
  // The scene lambda reads start and targetAt, so both are declared ahead of g and have their
  // values before it can run.
  engine::Vec3 start{20, 3, -40};
  engine::Vec3 targetAt{2, 0, 5};
  GameWorld g{GameWorldOptions().WithScene([this](engine::World& w) {
    engine::Node& player = w.CreateNode("player");
    player.SetPosition(targetAt);
    engine::Node& cam = w.CreateNode("camera");
    cam.SetPosition(start);
    cam.SetEulerAngles({45, 0, 0});
    cam.AddComponent<CameraManager>().target = player.GetHandle();
  })};
  engine::Node& cam() { return NeedNode(g, "camera"); }
  engine::Node& player() { return NeedNode(g, "player"); }
};

TEST_F(CameraFollow, EachStepTurnsATenthOfTheAngleAndBlendsATenthOfTheLength) {
  g.Frame();  // first-enabled step; the follow runs from the next physics step
  // The target at (2, 0, 5) plus the world offset (0, 10, -10).
  const engine::Vec3 goal{2, 10, -5};
  engine::Vec3 before = cam().Position();
  for (int step = 0; step < 20; ++step) {
    g.Frames(1);
    const engine::Vec3 now = cam().Position();
    if (now == before) continue;  // a frame without a physics step
    // Both angle and length are taken from the world origin, not from the target. They are
    // measured afresh from the last position, so each step covers a tenth of what remains.
    const float whole = Angle(before, goal);
    EXPECT_NEAR(Angle(before, now), whole * 0.1f, 1e-4f);
    EXPECT_NEAR(glm::length(now),
                glm::length(before) + (glm::length(goal) - glm::length(before)) * 0.1f, 1e-3f);
    // Not the straight blend of the two points.
    const engine::Vec3 straight = before + (goal - before) * 0.1f;
    EXPECT_GT(glm::length(straight - now), 1e-3f);
    before = now;
  }
}

TEST_F(CameraFollow, SettlesAboveAndBehindWithItsRotationUntouched) {
  const engine::Quat rot = cam().Rotation();
  // At 0.02 s a physics step this is about 500 steps, each leaving nine tenths of the gap, so
  // nothing measurable remains.
  g.RunFor(10);
  const engine::Vec3 p = player().Position();
  const engine::Vec3 c = cam().Position();
  EXPECT_NEAR(c.x, p.x, 1e-3f);
  EXPECT_NEAR(c.y, p.y + 10, 1e-3f);
  EXPECT_NEAR(c.z, p.z - 10, 1e-3f);
  EXPECT_EQ(cam().Rotation(), rot);
  // The offset is in world axes: turning the character moves nothing.
  player().SetEulerAngles({0, 90, 0});
  g.RunFor(1);
  EXPECT_NEAR(glm::length(cam().Position() - c), 0, 1e-3f);
}

TEST_F(CameraFollow, ACameraAtItsGoalStaysThere) {
  // Start and goal now have no angle between them, the case where a spherical blend can divide by
  // zero. A NaN position would fail the check below.
  cam().SetPosition({2, 10, -5});
  g.RunFor(1);
  EXPECT_NEAR(glm::length(cam().Position() - engine::Vec3(2, 10, -5)), 0, 1e-5f);
}

TEST_F(CameraFollow, AFastFollowJumpsToTheGoalInOneStep) {
  CameraManager::instance->followSpeed = 50;  // 50 x 0.02 s = 1
  g.Frame();
  // Stops at the first frame in which the camera has moved, so the check sees the result of the
  // first step.
  g.RunUntil([&] { return cam().Position() != start; }, 1);
  EXPECT_NEAR(glm::length(cam().Position() - engine::Vec3(2, 10, -5)), 0, 1e-4f);
}

TEST_F(CameraFollow, FollowsTheMovingTargetAndStopsWhenItIsGone) {
  g.RunFor(5);
  player().SetPosition({-6, 0, 20});
  g.RunFor(6);
  EXPECT_NEAR(glm::length(cam().Position() - engine::Vec3(-6, 10, 10)), 0, 1e-2f);
  player().Destroy();
  // Read after the target is destroyed and compared exactly: without a target the camera must not
  // move at all.
  const engine::Vec3 left = cam().Position();
  g.RunFor(1);
  EXPECT_EQ(cam().Position(), left);
}

}  // namespace
