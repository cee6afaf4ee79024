// The camera's framing for the window's shape on the real scene: a portrait
// window keeps the scene's view; wider windows narrow the field and pull the
// camera back so the nanny keeps her size, and the camera takes its new place
// at once.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;

namespace {

TEST(WideFraming, NarrowerFieldFartherBackTheWiderTheWindow) {
  const struct {
    float width, height;
    float fov;  // vertical, degrees
  } cases[] = {
      {540, 960, 50},    // portrait: the scene's own view
      {1000, 1000, 50},  // square: still the portrait view
      {1920, 1080, 42},  // 16:9 landscape
      {2560, 1080, 42},  // wider still: no narrower than at 16:9
  };
  GameWorld g;
  g.RunFor(0.5);
  auto& follow = *VrellTemplate::CameraManager::instance;
  const engine::Camera& cam = *follow.GetNode().GetComponent<engine::Camera>();
  const float portraitReach = 10 * std::sqrt(2.0f) * std::tan(glm::radians(25.0f));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    g.World().GetInput().SetWindowSize({c.width, c.height});
    g.Frame();
    EXPECT_NEAR(cam.FieldOfView(), c.fov, 0.01f);
    // The same height of ground seen at the nanny's distance as in portrait.
    const float reach =
        std::hypot(follow.height, follow.distance) * std::tan(glm::radians(cam.FieldOfView()) / 2);
    EXPECT_NEAR(reach, portraitReach, 1e-3f);
    EXPECT_FLOAT_EQ(follow.height, follow.distance);
    // Already there, not gliding there.
    const engine::Vec3 goal = follow.Goal(g.Player()->GetNode().Position());
    EXPECT_LT(glm::length(follow.GetNode().Position() - goal), 0.05f);
  }
}

}  // namespace
