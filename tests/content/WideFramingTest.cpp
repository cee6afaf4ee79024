// The camera's framing for the window's shape on the real scene: a portrait
// window keeps the scene's view; wider windows narrow the field and pull the
// camera back so the nanny keeps her size, and the camera takes its new place
// at once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/Camera.h"
#include "player/FullSign.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Walking.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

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

// A full stack at the side walls of a landscape window: held up toward the
// camera, its top leans out toward the window's edge; the camera stops sooner
// there, so every item and the "FULL" sign over them stay in the window, at a
// side wall and in the front corners, in a 16:9 window and a phone's wider one.
TEST(WideFraming, AFullStackStaysInALandscapeWindowAtTheSideWalls) {
  struct Spot {
    const char* name;
    engine::Vec3 to;
    engine::Vec2 into;  // steered into the wall from there
  };
  struct Case {
    const char* name;
    engine::Vec2 window;
    int stackLevel;
  };
  for (const Case& c : {Case{"16:9, largest stack", {1920, 1080}, 5},
                        Case{"phone on its side, first stack", {844, 390}, 1}})
    for (const Spot& spot :
         {Spot{"left", {-13.5f, 0, 5}, {-1, 0}}, Spot{"right", {13.5f, 0, 5}, {1, 0}},
          Spot{"front-left", {-13.5f, 0, -6}, {0, -1}},
          Spot{"front-right", {13.5f, 0, -6}, {0, -1}}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + spot.name);
      GameWorld g(GameWorldOptions().WithStore(SavedData({{"stackAmountLevel", c.stackLevel},
                                                          {"stackCollectSpeedLevel", 5},
                                                          {"tutorial-sample", 1},
                                                          {"isTutorialShown", 1}})));
      const engine::Vec2 window = c.window;
      g.World().GetInput().SetWindowSize(window);
      g.RunFor(0.3);
      PlayerManager& pm = *g.Player();
      ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, "MilkMachine")));
      ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity(); }, 30));
      ASSERT_TRUE(nursery_test::WalkTo(g, {0, 0, 6}, 0.3f));  // round the machines
      ASSERT_TRUE(nursery_test::WalkTo(g, spot.to, 0.2f));
      g.Steer(spot.into);
      g.RunFor(0.6);
      g.Release();
      g.RunFor(2);
      const engine::Camera& cam = *VrellTemplate::CameraManager::instance->cam;
      const engine::Mat4 m = cam.ProjectionMatrix(window.x / window.y) * cam.ViewMatrix();
      auto screenX = [&](engine::Vec3 p) {
        const engine::Vec4 clip = m * engine::Vec4(p, 1);
        return (clip.x / clip.w * 0.5f + 0.5f) * window.x;
      };
      for (const engine::Node* item : pm.stackPoint->Children()) {
        const float x = screenX(item->Position());
        EXPECT_GT(x, 0) << "an item at " << item->Position().x << " is off the window";
        EXPECT_LT(x, window.x) << "an item at " << item->Position().x << " is off the window";
      }
      const FullSign* full = pm.GetNode().GetComponentInChildren<FullSign>();
      ASSERT_NE(full, nullptr);
      ASSERT_TRUE(full->Shown());
      const engine::Vec3 sign = full->GetNode().Child(0)->Position();
      const engine::Vec3 side = cam.GetNode().Right() * FullSign::kHalfWidth;
      EXPECT_GT(screenX(sign - side), 0) << "the sign's first letter is off the window";
      EXPECT_LT(screenX(sign + side), window.x) << "the sign's last letter is off the window";
    }
}

}  // namespace
