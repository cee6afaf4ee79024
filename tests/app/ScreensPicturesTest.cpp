// Real frames of the upgrade panel and the settings pop-out, drawn off screen
// at a portrait phone's size and in a landscape window, written as PNG files
// to look at and checked for what a person would see.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerManager.h"
#include "shell/UIManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::NeedChild;
using nursery_test::SavedData;
using nursery_test::WindowSize;

namespace {

class ScreensPictures : public nursery_test::PictureTest,
                        public testing::WithParamInterface<WindowSize> {
 protected:
  void Attach(GameWorld& g) {
    const WindowSize s = GetParam();
    g.World().GetInput().SetWindowSize({float(s.width), float(s.height)});
    g.World().SetRenderBackend(renderer_.get());
  }
  engine::Bitmap Shoot(GameWorld& g, const std::string& what) {
    const WindowSize s = GetParam();
    const engine::Bitmap b =
        nursery_test::ShootPicture(g, what + "-" + s.name + ".png", s.width, s.height);
    g.World().SetRenderBackend(nullptr);
    return b;
  }
  // The window rectangle (pixels, origin top left) of a UI node.
  static void ScreenBox(const engine::Node& n, engine::Vec2& min, engine::Vec2& max) {
    const auto c = n.GetComponent<engine::RectTransform>()->ScreenCorners();
    min = max = c[0];
    for (const auto& p : c) {
      min = glm::min(min, p);
      max = glm::max(max, p);
    }
  }
  // The share of sampled pixels inside a box that are near one colour.
  static double ShareNear(const engine::Bitmap& b, engine::Vec2 min, engine::Vec2 max,
                          engine::Vec3 rgb) {
    int near = 0, all = 0;
    for (int y = int(min.y) + 2; y < int(max.y) - 2; y += 3)
      for (int x = int(min.x) + 2; x < int(max.x) - 2; x += 3) {
        const auto p = b.At(x, y);
        ++all;
        if (std::abs(p[0] - rgb.x) + std::abs(p[1] - rgb.y) + std::abs(p[2] - rgb.z) < 40) ++near;
      }
    return all ? double(near) / all : 0;
  }
};

TEST_P(ScreensPictures, TheUpgradePanelOpenOnTheBoard) {
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{"money", 140}, {"stackAmountLevel", 3}, {"stackCollectSpeedLevel", 5}})));
  Attach(g);
  g.RunFor(0.3);
  g.Steer({0, 1});  // the game starts; the in-game screen comes in
  g.Frame();
  g.Release();
  g.PutCharacter({-9, 0, 2});
  g.RunFor(1.2);
  engine::Node& panel = g.Ui()->characterUpgradePanel->GetNode();
  ASSERT_TRUE(panel.ActiveSelf());
  const engine::Bitmap shot = Shoot(g, "upgrade-panel");
  // The whole panel is on screen, and most of it is its cream face.
  engine::Vec2 min, max;
  ScreenBox(panel, min, max);
  EXPECT_GE(min.x, 0);
  EXPECT_GE(min.y, 0);
  EXPECT_LE(max.x, GetParam().width);
  EXPECT_LE(max.y, GetParam().height);
  // Readable: the panel fills most of a portrait window's width, and its
  // smallest text is more than 24 pixels tall in either window.
  EXPECT_GE(max.x - min.x, 440);
  const engine::Canvas* canvas = panel.GetComponentInParent<engine::Canvas>();
  for (const char* row : {"StackAmount", "CollectSpeed"}) {
    const engine::Text* caption =
        NeedChild(NeedNode(g, row), "Caption").GetComponent<engine::Text>();
    EXPECT_GT(caption->fontSize * canvas->ScaleFactor(), 24);
  }
  EXPECT_GT(ShareNear(shot, min, max, {255, 247, 230}) + ShareNear(shot, min, max, {255, 255, 255}),
            0.3);
}

TEST_P(ScreensPictures, TheSettingsPopOutOpenWithSoundOff) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 35}})));
  Attach(g);
  g.RunFor(0.3);
  g.Steer({0, 1});
  g.Frame();
  g.Release();
  g.RunFor(0.6);
  g.ClickNow(NeedNode(g, "SettingsButton"));
  g.RunFor(0.5);
  g.ClickNow(NeedNode(g, "SoundButton"));
  g.RunFor(0.2);
  const engine::Bitmap shot = Shoot(g, "settings-open");
  // Every toggle lies wholly inside the window, below the gear.
  engine::Vec2 gearMin, gearMax;
  ScreenBox(NeedNode(g, "SettingsButton"), gearMin, gearMax);
  for (const char* name : {"SoundButton", "VibrationButton"}) {
    engine::Vec2 min, max;
    ScreenBox(NeedNode(g, name), min, max);
    EXPECT_GE(min.x, 0) << name;
    EXPECT_GE(min.y, gearMax.y) << name;
    EXPECT_LE(max.y, GetParam().height) << name;
    EXPECT_GT(max.x - min.x, 60) << name;  // a finger-sized target
    // Its white face shows.
    EXPECT_GT(ShareNear(shot, min, max, {255, 255, 255}), 0.3) << name;
  }
}

TEST_P(ScreensPictures, TheStartScreenWithSavedMoney) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 57}})));
  Attach(g);
  g.RunFor(0.5);
  const engine::Bitmap shot = Shoot(g, "start-screen");
  // The PLAY button lies wholly inside the window, its green face showing.
  engine::Vec2 min, max;
  ScreenBox(NeedNode(g, "StartButton"), min, max);
  EXPECT_GE(min.y, 0);
  EXPECT_LE(max.y, GetParam().height);
  EXPECT_GT(ShareNear(shot, min, max, {92, 204, 107}), 0.3);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreensPictures,
                         testing::Values(WindowSize{"540x960", 540, 960},
                                         WindowSize{"1920x1080", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
