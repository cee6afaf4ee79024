// The real scene end to end: a first run, the start sequence, restarts, the
// follow camera, the sound setting, and the layout the other parts rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "content/NurseryLayout.h"
#include "content/NurseryScene.h"
#include "families/Mother.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "player/PlayerManager.h"
#include "shell/CameraManager.h"
#include "shell/DataManager.h"
#include "shell/DelayManager.h"
#include "shell/GameManager.h"
#include "shell/GameStatistics.h"
#include "shell/InputManager.h"
#include "shell/LevelManager.h"
#include "shell/SoundManager.h"
#include "shell/UIManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using namespace VrellTemplate;
using content::NurseryLayout;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::NeedSound;
using nursery_test::SavedData;

namespace {

// Reads the opacity from the CanvasGroup on the panel's own node without a null check, so a panel
// passed here must carry one. It answers for a hidden panel too, which the start sequence uses to
// see that the main panel ended at 0.
float Alpha(const Panel* p) {
  return p->GetNode().GetComponent<engine::CanvasGroup>()->alpha;
}
// Asks about the whole chain of parents, so a panel under a hidden parent counts as not shown.
// Opacity plays no part: in the middle of a fade both the game panel and the main panel are shown.
bool Shown(const Panel* p) {
  return p->GetNode().ActiveInHierarchy();
}

TEST(FirstRun, EmptyStoreStartsWaitingOnTheStartScreen) {
  GameWorld g;
  g.RunFor(0.5);
  EXPECT_EQ(g.World().ActiveSceneName(), content::NurseryScene::kName);
  EXPECT_EQ(g.World().ActiveSceneIndex(), 0);
  DataManager& data = *DataManager::instance;
  EXPECT_EQ(data.level, 1);
  EXPECT_TRUE(data.sound);
  EXPECT_TRUE(data.vibration);
  EXPECT_EQ(GameManager::instance->level, 1);
  EXPECT_EQ(GameManager::instance->money, 0);
  EXPECT_TRUE(GameStatistics::IsInitialized());
  EXPECT_FALSE(LevelManager::instance->isGameActive);
  UIManager& ui = *g.Ui();
  EXPECT_TRUE(Shown(ui.mainPanel.Get()));
  EXPECT_EQ(Alpha(ui.mainPanel.Get()), 1);
  EXPECT_FALSE(Shown(ui.gamePanel.Get()));
  EXPECT_FALSE(Shown(ui.endPanel.Get()));
  // On a fresh install the tutorial screen carries the tap-and-hold sample
  // over the start screen (it stays hidden once that has been shown).
  EXPECT_TRUE(Shown(ui.tutorialPanel.Get()));
  EXPECT_EQ(ui.tutorialPanel->instruction->text, "TAP & HOLD TO CONTROL");
  EXPECT_EQ(ui.mainPanel->levelText->text, "LEVEL 1");
  EXPECT_EQ(ui.mainPanel->moneyText->text, "0");
  EXPECT_EQ(ui.txtCollectedMoney->text, "0");
  // The upgrade panel waits hidden at scale 0.
  EXPECT_FALSE(ui.characterUpgradePanel->GetNode().ActiveSelf());
  EXPECT_EQ(ui.characterUpgradePanel->GetNode().LocalScale(), engine::Vec3(0));
  // The joystick with its base and two hints.
  ASSERT_NE(g.Stick(), nullptr);
  EXPECT_EQ(g.Stick()->GetNode().ChildCount(), 3u);
  // The tune plays from the start, audibly.
  Sound* music = SoundManager::instance->Find("music");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->source->IsPlaying());
  EXPECT_GT(music->source->Volume(), 0);
  // Nothing was written on the way.
  EXPECT_TRUE(g.StoreData()->empty());
}

TEST(FirstRun, EveryManagerIsRegistered) {
  GameWorld g;
  g.Frame();
  EXPECT_TRUE(DataManager::instance);
  EXPECT_TRUE(GameManager::instance);
  EXPECT_TRUE(SoundManager::instance);
  EXPECT_TRUE(DelayManager::instance);
  EXPECT_TRUE(LevelManager::instance);
  EXPECT_TRUE(UIManager::instance);
  EXPECT_TRUE(InputManager::instance);
  EXPECT_TRUE(CameraManager::instance);
  EXPECT_TRUE(PlayerManager::instance);
  // Compares node addresses, so the camera must follow this very nanny and not another node
  // standing in the same place.
  EXPECT_EQ(CameraManager::instance->target.Get(), &g.Player()->GetNode());
  // The joystick lies under the UI manager, as the controller expects.
  EXPECT_TRUE(g.Stick()->GetNode().IsChildOf(UIManager::instance->GetNode()));
}

class StartSequence : public testing::Test {
 protected:
  GameWorld g;
  void SetUp() override { g.Frames(2); }
  UIManager& ui() { return *g.Ui(); }
  // Runs until the game has started; returns the game time it did.
  double StartBy(bool drag) {
    if (drag)
      g.Steer({0, 1});
    else
      g.Click(NeedNode(g, "StartButton"));
    EXPECT_TRUE(g.RunUntil([] { return LevelManager::instance->isGameActive; }, 0.2));
    return g.Time();
  }
};

TEST_F(StartSequence, TheFirstDragFadesTheScreensOverHalfASecond) {
  StartBy(true);
  g.Frame();
  EXPECT_TRUE(Shown(ui().gamePanel.Get()));
  EXPECT_TRUE(Shown(ui().mainPanel.Get()));
  // Both values are taken in the same frame, one frame after the game became active. Reading them
  // in different frames would break the sum below.
  const float inA = Alpha(ui().gamePanel.Get()), outA = Alpha(ui().mainPanel.Get());
  EXPECT_GT(inA, 0);
  EXPECT_LT(inA, 1);
  // One panel gains what the other loses: with the game panel at 0.1 the main panel has to be at
  // 0.9. Two fades with different curves or start times would miss the sum of 1.
  EXPECT_NEAR(inA + outA, 1, 1e-4f);  // the same curve, both ways
  g.RunFor(0.3);
  EXPECT_GT(Alpha(ui().gamePanel.Get()), inA);
  EXPECT_TRUE(Shown(ui().mainPanel.Get()));
  // The earlier check came one frame and 0.3 seconds into the half-second fade, so the main panel
  // was still there. This step brings the total to just over 0.55 seconds, past the end, where
  // exact values can be expected.
  g.RunFor(0.25);
  EXPECT_EQ(Alpha(ui().gamePanel.Get()), 1);
  EXPECT_FALSE(Shown(ui().mainPanel.Get()));
  EXPECT_EQ(Alpha(ui().mainPanel.Get()), 0);
  EXPECT_FALSE(Shown(ui().tutorialPanel.Get()));
  EXPECT_FALSE(Shown(ui().endPanel.Get()));
  g.RunFor(0.3);
  EXPECT_EQ(g.Stick()->GetNode().ChildCount(), 1u);  // both hints gone
}

TEST_F(StartSequence, TheStartButtonDoesTheSameButKeepsTheHints) {
  StartBy(false);
  // Longer than the half-second fade, so the panels have reached their end values. The three
  // children below then show that it is the drag, not the start of the game, that removes the
  // hints.
  g.RunFor(0.6);
  EXPECT_EQ(Alpha(ui().gamePanel.Get()), 1);
  EXPECT_FALSE(Shown(ui().mainPanel.Get()));
  EXPECT_EQ(g.Stick()->GetNode().ChildCount(), 3u);
}

TEST_F(StartSequence, TheInGameRestartButtonReloadsWhateverIsRunning) {
  StartBy(true);
  g.RunFor(0.6);
  // Tweens in flight at the reload never complete.
  bool completed = false;
  engine::Tweens::Float(0, 1, 0.5f, [](float) {}).OnComplete([&] { completed = true; });
  const int loads = g.World().SceneLoadCount();
  g.ClickNow(NeedNode(g, "RestartButton"));
  EXPECT_EQ(g.World().SceneLoadCount(), loads + 1);
  g.RunFor(1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(LevelManager::instance->isGameActive);
  EXPECT_TRUE(Shown(ui().mainPanel.Get()));
  EXPECT_FALSE(Shown(ui().gamePanel.Get()));
  EXPECT_EQ(g.Stick()->GetNode().ChildCount(), 3u);  // hints again
  EXPECT_EQ(g.Player()->GetNode().Position(), NurseryLayout::kPlayerStart);
}

TEST(Restart, ReReadsTheStoreButNotTheSettingsAndKeepsThePersistentManagers) {
  GameWorld g;
  g.Frames(2);
  g.PressKey(engine::Key::A);
  DataManager* data = DataManager::instance.Get();
  GameManager* game = GameManager::instance.Get();
  SoundManager* sound = SoundManager::instance.Get();
  DelayManager* delay = DelayManager::instance.Get();
  const engine::ObjectId player = g.Player()->Id(), ui = g.Ui()->Id();
  const engine::ObjectId level = LevelManager::instance->Id(), cam = CameraManager::instance->Id();
  // Written behind the game's back, as another part of the game would.
  g.Store().SetInt("stackAmountLevel", 3);
  g.Store().SetInt("sound", 0);
  g.Store().SetInt("level", 4);

  GameManager::instance->RestartScene();
  g.RunFor(0.5);
  EXPECT_EQ(DataManager::instance.Get(), data);
  EXPECT_EQ(GameManager::instance.Get(), game);
  EXPECT_EQ(SoundManager::instance.Get(), sound);
  EXPECT_EQ(DelayManager::instance.Get(), delay);
  EXPECT_NE(g.Player()->Id(), player);
  EXPECT_NE(g.Ui()->Id(), ui);
  EXPECT_NE(LevelManager::instance->Id(), level);
  EXPECT_NE(CameraManager::instance->Id(), cam);
  // Scene state from the store...
  EXPECT_EQ(g.Player()->money, 1000);
  EXPECT_EQ(g.Ui()->txtCollectedMoney->text, "1000");
  EXPECT_EQ(g.Player()->stackAmountLevel, 3);
  EXPECT_EQ(g.Ui()->stackAmountUpgradeCost->text, "55");
  // ...but the settings stay as loaded at the first start.
  EXPECT_TRUE(data->sound);
  EXPECT_EQ(data->level, 1);
  EXPECT_EQ(game->level, 1);
  EXPECT_EQ(g.Ui()->mainPanel->levelText->text, "LEVEL 1");
  EXPECT_GT(NeedSound("music").source->Volume(), 0);
}

TEST(Restart, PersistentManagersNeverCoexistWithCopies) {
  GameWorld g;
  g.Frame();
  for (int i = 0; i < 3; ++i) {
    GameManager::instance->RestartScene();
    g.Frames(2);
  }
  int data = 0, game = 0, sound = 0, delay = 0, sources = 0;
  for (engine::Node* r : g.World().Roots()) {
    data += static_cast<int>(r->GetComponentsInChildren<DataManager>(true).size());
    game += static_cast<int>(r->GetComponentsInChildren<GameManager>(true).size());
    sound += static_cast<int>(r->GetComponentsInChildren<SoundManager>(true).size());
    delay += static_cast<int>(r->GetComponentsInChildren<DelayManager>(true).size());
    sources += static_cast<int>(r->GetComponentsInChildren<engine::AudioSource>(true).size());
  }
  EXPECT_EQ(data, 1);
  EXPECT_EQ(game, 1);
  EXPECT_EQ(sound, 1);
  EXPECT_EQ(delay, 1);
  EXPECT_EQ(static_cast<size_t>(sources), SoundManager::instance->sounds.size());
  EXPECT_EQ(GameStatistics::Sessions(), 1);
  // The tune was started once and still runs.
  EXPECT_TRUE(NeedSound("music").source->IsPlaying());
}

TEST(FollowCamera, SettlesAboveAndBehindWhereverTheCharacterStops) {
  GameWorld g;
  g.Frames(2);
  engine::Node& cam = CameraManager::instance->GetNode();
  const engine::Quat rot = cam.Rotation();
  // A slanted direction changes both x and z, so the camera has to follow on both axes.
  g.Steer({-0.5f, 0.8f});
  g.RunFor(1.5);
  g.Release();
  // The camera lags behind a moving target, so it gets four seconds at rest before its place is
  // compared to a thousandth of a unit.
  g.RunFor(4);
  const engine::Vec3 p = g.Player()->GetNode().Position();
  // Makes sure she really stopped away from the world's origin; a camera that had never moved
  // could otherwise pass unnoticed.
  ASSERT_GT(glm::length(p), 3);
  const engine::Vec3 c = cam.Position();
  EXPECT_NEAR(c.x, p.x, 1e-3f);
  EXPECT_NEAR(c.y, p.y + 10, 1e-3f);
  // The offset is 10 up and 10 back along world z, whichever way she faces: if she stops at (-3,
  // 0, 5), the camera belongs at (-3, 10, -5).
  EXPECT_NEAR(c.z, p.z - 10, 1e-3f);
  EXPECT_EQ(cam.Rotation(), rot);
}

TEST(SoundSetting, StoredAsTwoBuildsEverySourceSilentWhileTheTuneRuns) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"sound", 2}})));
  g.RunFor(0.5);
  EXPECT_FALSE(DataManager::instance->sound);
  for (const Sound& row : SoundManager::instance->sounds)
    EXPECT_EQ(row.source->Volume(), 0.0f) << row.name;
  EXPECT_TRUE(NeedSound("music").source->IsPlaying());
  // A button still clicks, silently.
  g.ClickNow(NeedNode(g, "StartButton"));
  EXPECT_TRUE(NeedSound("click").source->IsPlaying());
}

TEST(SoundSetting, ButtonsClick) {
  GameWorld g;
  g.Frames(2);
  g.ClickNow(NeedNode(g, "StartButton"));
  EXPECT_TRUE(NeedSound("click").source->IsPlaying());
}

TEST(Layout, ReferencePointsStandWhereTheHallLeftRoomForThem) {
  GameWorld g;
  g.Frame();
  PlayerManager& p = *g.Player();
  // Pairs a node the player refers to with the place and tag it should have, so one loop checks
  // both the wiring and the layout. An empty tag is an expectation too, not a skipped check.
  struct Point {
    engine::Node* node;
    engine::Vec3 at;
    const char* tag;
  };
  for (const Point& pt :
       {Point{p.motherMainSpawnPoint.Get(), NurseryLayout::kMotherMainSpawn,
              "MotherMainSpawnPoint"},
        Point{p.motherSpawnPoint.Get(), NurseryLayout::kMotherSpawn, "MotherSpawnPoint"},
        Point{p.checkOutPoint.Get(), NurseryLayout::kCheckOutPoint, "CheckoutPoint"},
        Point{p.paymentPoint.Get(), NurseryLayout::kPaymentPoint, ""},
        Point{p.cafeteria.Get(), NurseryLayout::kCafeteria, ""},
        Point{p.cafeteriaPoint.Get(), NurseryLayout::kCafeteriaPoint, ""}}) {
    ASSERT_NE(pt.node, nullptr);
    EXPECT_NEAR(glm::length(pt.node->Position() - pt.at), 0, 1e-4f) << pt.node->Name();
    EXPECT_EQ(pt.node->Tag(), pt.tag) << pt.node->Name();
  }
  // Payment area: 10 landing spots, then the empty floor container.
  ASSERT_EQ(p.paymentPoint->ChildCount(), 2u);
  // Children are told apart by their index here, so swapping the spots and the container in the
  // scene would break this even with both present. The count asserted above keeps the two lookups
  // within range.
  EXPECT_EQ(p.paymentPoint->Child(0)->ChildCount(), 10u);
  EXPECT_EQ(p.paymentPoint->Child(1)->ChildCount(), 0u);
  // Cafeteria: eight places, then the counter point.
  EXPECT_EQ(p.cafeteria->Child(0)->ChildCount(), 8u);
  ASSERT_NE(p.cafeteria->Child(1), nullptr);
  ASSERT_TRUE(p.worldCanvas);
  ASSERT_TRUE(p.stackPoint);
  // The stack point rides in front of the chest.
  EXPECT_TRUE(p.stackPoint->IsChildOf(p.GetNode()));
  // Measured in the parent's space, so the result does not depend on where she stands or which way
  // she is turned.
  EXPECT_GT(p.stackPoint->LocalPosition().z, 0.3f);
  EXPECT_EQ(p.GetNode().Tag(), "Player");
  EXPECT_EQ(p.GetNode().Position(), NurseryLayout::kPlayerStart);
}

// The hall is the play area: the entrance lets the families in and out, but
// not her. Held toward it for half a minute, from the middle or aslant, she
// stays at it while the mothers keep walking through.
TEST(Layout, TheCharacterStaysInTheHallWhileMothersWalkThroughTheEntrance) {
  struct Case {
    const char* name;
    engine::Vec3 from;
    engine::Vec2 stick;
  };
  for (const Case& c : {Case{"StraightUpTheMiddle", {0, 0, 0}, {0, 1}},
                        Case{"AslantFromTheLeft", {-6, 0, 26}, {0.5f, 1}},
                        Case{"AlongTheBackWall", {8, 0, 31}, {-1, 0.3f}}}) {
    SCOPED_TRACE(c.name);
    GameWorld g;
    g.Frames(2);
    g.PutCharacter(c.from);
    g.Steer(c.stick);
    float farthest = -1e9f;
    // Mothers by node id: seen out on the grass, then inside the hall.
    std::set<uint64_t> outside, cameIn;
    for (int frame = 0; frame < 30 * 60; ++frame) {
      g.Frame();
      const engine::Vec3 at = g.Player()->GetNode().Position();
      farthest = std::max(farthest, at.z);
      for (engine::Node* root : g.World().Roots())
        for (Mother* m : root->GetComponentsInChildren<Mother>()) {
          const float z = m->GetNode().Position().z;
          const engine::ObjectId oid = m->GetNode().Id();
          const uint64_t id = uint64_t{oid.index} << 32 | oid.generation;
          if (z > NurseryLayout::kMaxZ + 1) outside.insert(id);
          if (z < NurseryLayout::kMaxZ - 1 && outside.count(id)) cameIn.insert(id);
        }
    }
    // Her body's front reaches no farther than the wall's inner face.
    EXPECT_LT(farthest, NurseryLayout::kMaxZ) << farthest;
    // She did go to the entrance (not stopped short of it).
    EXPECT_GT(farthest, NurseryLayout::kMaxZ - 1) << farthest;
    EXPECT_FALSE(cameIn.empty());
  }
  // Beside the entrance the back wall holds, as it always did.
  GameWorld g;
  g.Frames(2);
  g.PutCharacter({6, 0, 28});
  g.Steer({0, 1});
  g.RunFor(2);
  EXPECT_LT(g.Player()->GetNode().Position().z, NurseryLayout::kMaxZ);
}

}  // namespace

// The hall's floor has a hole under each tile (shading it there was for
// nothing) and none anywhere else: a misplaced hole shows the void below.
TEST(HallFloor, HasAHoleUnderEachTileAndIsWholeElsewhere) {
  GameWorld g;
  engine::Node* floor =
      g.World().FindNode("Hall") ? g.World().FindNode("Hall")->FindChild("Floor") : nullptr;
  ASSERT_NE(floor, nullptr);
  auto* renderer = floor->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  const engine::Mesh& mesh = *renderer->GetMesh();
  const engine::Mat4 toFloor = glm::inverse(floor->LocalToWorld());
  // Whether the floor's top covers the world point (x, z).
  auto covered = [&](float x, float z) {
    const engine::Vec3 p(toFloor * engine::Vec4(x, 0, z, 1));
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      const engine::MeshVertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
      if (a.normal.y < 0.5f) continue;
      auto side = [&](const engine::MeshVertex& u, const engine::MeshVertex& w) {
        return (w.position.x - u.position.x) * (p.z - u.position.z) -
               (w.position.z - u.position.z) * (p.x - u.position.x);
      };
      const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
      if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
  };
  engine::Node* tiles = floor->FindChild("Tiles");
  ASSERT_NE(tiles, nullptr);
  ASSERT_FALSE(tiles->Children().empty());
  for (engine::Node* tile : tiles->Children()) {
    const engine::Vec3 at = tile->Position();
    SCOPED_TRACE(testing::Message() << "tile at " << at.x << ", " << at.z);
    // Hidden under the tile: no floor, up to a hair inside its edges.
    EXPECT_FALSE(covered(at.x, at.z));
    EXPECT_FALSE(covered(at.x + 0.97f, at.z - 0.97f));
    // The grout round it, and the untiled squares beside it: floor.
    EXPECT_TRUE(covered(at.x + 0.99f, at.z));
    EXPECT_TRUE(covered(at.x, at.z - 0.99f));
    // The squares beside it (towards the middle: the hall's edges are near).
    const float sx = at.x < 0 ? 2.0f : -2.0f, sz = at.z < 12 ? 2.0f : -2.0f;
    EXPECT_TRUE(covered(at.x + sx, at.z));
    EXPECT_TRUE(covered(at.x + sx * 0.6f, at.z + sz * 0.2f));
    EXPECT_TRUE(covered(at.x, at.z + sz));
  }
  // Its corners and middle edges are floor.
  const float x0 = NurseryLayout::kMinX + 0.01f, x1 = NurseryLayout::kMaxX - 0.01f;
  const float z0 = NurseryLayout::kMinZ + 0.01f, z1 = NurseryLayout::kMaxZ - 0.01f;
  for (const auto& [x, z] : {std::pair{x0, z0}, {x0, z1}, {x1, z0}, {x1, z1}})
    EXPECT_TRUE(covered(x, z));
}
