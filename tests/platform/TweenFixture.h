// A headless World stepped at 1/60 s, with helpers for the tween suites.
#pragma once

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/tween/Tweens.h"

namespace engine {

// Builds a fresh Engine and a runner for each test, and supplies the node and vector helpers the
// suites share.
class TweenFixture : public ::testing::Test {
 protected:
  Engine world;
  // Declared after world because it is built on it.
  HeadlessRunner run{world};

  // at is a world position even under a parent.
  Node& MakeNode(const Vec3& at = Vec3(0), Node* parent = nullptr) {
    Node& n = world.CreateNode("n", parent);
    n.SetPosition(at);
    return n;
  }
  int Frames(float seconds) const { return static_cast<int>(seconds * 60.0f + 0.5f); }
};

// tol applies to each component separately.
inline void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace engine
