// Real frames of the real scene, drawn off screen at the window's size: the
// start screen and the running game, written as PNG files to look at, and
// checked for what a person would see.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"
#include "shell/LevelManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"

using nursery_test::Colours;
using nursery_test::Difference;
using nursery_test::GameWorld;

namespace {

class Pictures : public nursery_test::WorldPictureTest {};

TEST_F(Pictures, StartScreenThenTheRunningGame) {
  g_.RunFor(0.5);
  const engine::Bitmap start = Shoot("start-screen.png");
  EXPECT_EQ(start.Width(), 540);
  EXPECT_GT(Colours(start), 40);

  g_.Steer({0.4f, 1});
  g_.RunFor(1.6);
  ASSERT_TRUE(VrellTemplate::LevelManager::instance->isGameActive);
  const engine::Bitmap running = Shoot("running.png");
  EXPECT_GT(Colours(running), 40);
  EXPECT_GT(Difference(start, running), 5);  // the start screen is gone, the view moved
  g_.Release();

  // The whole hall from high above, to check the layout.
  engine::Camera* cam = engine::Camera::Main(g_.World());
  cam->GetNode().GetComponent<VrellTemplate::CameraManager>()->SetEnabled(false);
  cam->GetNode().SetPosition({0, 46, -14});
  cam->GetNode().SetEulerAngles({62, 0, 0});
  g_.Frame();
  const engine::Bitmap hall = Shoot("hall-overview.png");
  EXPECT_GT(Colours(hall), 40);
}

}  // namespace
