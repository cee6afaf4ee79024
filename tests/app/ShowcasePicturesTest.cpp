// The showcase: the game's five faces (the start screen, the first minute, a
// busy nursery with everything unlocked, the upgrade panel, the settings
// pop-out), drawn off screen at a portrait phone's size and in a landscape
// window, written as showcase-<scene>-<size>.png to look at. Each picture is
// checked for what a person would see fail: HUD pieces cut by the window
// edge, labels too wide or too small for their boxes, HUD pieces over one
// another, over the joystick's resting place or over the nanny.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "content/NurseryScene.h"
#include "economy/BuildingSite.h"
#include "economy/Money.h"
#include "families/Playground.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/core/Store.h"
#include "platform/gl/TextAtlas.h"
#include "platform/headless/MemoryStoreBackend.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerManager.h"
#include "shell/LevelManager.h"
#include "shell/UIManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Walking.h"

using engine::Vec2;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::NeedChild;
using nursery_test::SavedData;
using nursery_test::ScreenBox;
using nursery_test::WindowSize;

namespace {

// The pieces of the HUD a person reads one by one, as paths below the screen
// canvas. Each must stand clear of the others wherever it shows.
const char* const kHudPieces[] = {
    "Wallet",
    "Settings/SettingsButton",
    "Settings/SoundButton",
    "Settings/VibrationButton",
    "GamePanel/RestartButton",
    "GamePanel/CoinPanel",
    "MainPanel/LevelText",
    "MainPanel/Money",
    "MainPanel/StartButton",
    "TutorialPanel/Instruction",
    "TutorialPanel/Hand",
    "Joystick/HintHand",
    "Joystick/HintText",
    "CharacterUpgradePanel",
};

class ShowcasePictures : public nursery_test::TextPictureTest,
                         public testing::WithParamInterface<WindowSize> {
 protected:
  // Played without drawing, so the scenes run at headless speed.
  void Attach(GameWorld& g) {
    g.World().GetInput().SetWindowSize({float(GetParam().width), float(GetParam().height)});
  }

  // Shoots the scene and checks what shows on the screen canvas.
  engine::Bitmap Shoot(GameWorld& g, const std::string& scene) {
    const WindowSize s = GetParam();
    g.World().GetUi().Layout();
    CheckHud(g);
    g.World().SetRenderBackend(renderer_.get());
    const engine::Bitmap b =
        nursery_test::ShootPicture(g,
                                   "showcase-" + scene + "-" + std::to_string(s.width) + "x" +
                                       std::to_string(s.height) + ".png",
                                   s.width, s.height);
    EXPECT_GT(nursery_test::Colours(b), 40) << scene;
    g.World().SetRenderBackend(nullptr);
    return b;
  }

  engine::Canvas& Screen(GameWorld& g) { return *g.Ui()->GetNode().GetComponent<engine::Canvas>(); }

  // The lines a label shows at `px`: broken at spaces as the painter breaks
  // a wrapping label to its box's width less the outline.
  std::string Lines(const engine::UiDrawItem& item, float px) {
    const engine::Text& t = *item.text;
    if (!t.wrap || !t.shrinkToFit) return t.text;
    const float outline = t.outlineColor.w > 0 ? 2 * t.outlineWidth * item.unitScale : 0;
    return text_->Wrap(t.text, px, glm::length(item.corners[3] - item.corners[0]) - outline);
  }

  // The height in pixels a label's letters are drawn at: its font at the
  // canvas's scale, shrunk as the painter shrinks what is still too wide.
  float LetterPx(const engine::UiDrawItem& item) {
    const engine::Text& t = *item.text;
    float px = t.fontSize * item.unitScale;
    const float outline = t.outlineColor.w > 0 ? 2 * t.outlineWidth * item.unitScale : 0;
    const float width = text_->LayOut(Lines(item, px), px, 1).size.x + outline;
    const float boxWidth = glm::length(item.corners[3] - item.corners[0]);
    if (t.shrinkToFit && width > boxWidth) px *= boxWidth / width;
    return px;
  }

  // Where an element's paint lies: a picture's whole box, text only as wide
  // and tall as its lines of letters (shrunk to the box as the painter
  // shrinks it).
  ScreenBox Ink(const engine::UiDrawItem& item) {
    ScreenBox box;
    for (const Vec3& c : item.corners) box.Add(Vec2(c));
    if (item.kind != engine::Graphic::Kind::Text) return box;
    const engine::Text& t = *item.text;
    const float room = box.max.x - box.min.x;
    float px = t.fontSize * item.unitScale;
    const std::string lines = Lines(item, px);
    const size_t count = std::count(lines.begin(), lines.end(), '\n') + 1;
    const Vec2 block = text_->LayOut(lines, px, 1).size;
    float width = block.x, skip = block.y / count;
    if (t.shrinkToFit && width > room) {
      px *= room / width;
      skip *= room / width;
      width = room;
    }
    const float height = px + skip * (count - 1);
    const int align = static_cast<int>(t.alignment);
    const float spareX = std::max(0.0f, room - width);
    box.min.x += align % 3 == 0 ? 0 : align % 3 == 1 ? spareX / 2 : spareX;
    box.max.x = box.min.x + std::min(width, room);
    const float spareY = std::max(0.0f, box.max.y - box.min.y - height);
    box.min.y += align / 3 == 0 ? 0 : align / 3 == 1 ? spareY / 2 : spareY;
    box.max.y = box.min.y + height;
    return box;
  }

  // The paint of every drawn element of the screen canvas under `n` (itself included).
  ScreenBox Drawn(GameWorld& g, const engine::Node& n) {
    ScreenBox box;
    for (const engine::UiDrawItem& item : g.World().GetUi().DrawList(Screen(g))) {
      if (item.color.w < 0.05f || (item.text && item.text->text.empty())) continue;
      for (const engine::Node* a = &item.graphic->GetNode(); a; a = a->Parent())
        if (a == &n) {
          const ScreenBox ink = Ink(item);
          box.Add(ink.min);
          box.Add(ink.max);
          break;
        }
    }
    return box;
  }

  // Where a world point shows in the window (pixels, origin top left).
  Vec2 OnScreen(GameWorld& g, const Vec3& p) { return nursery_test::OnScreen(g, p, GetParam()); }

  void CheckHud(GameWorld& g) {
    const WindowSize s = GetParam();
    const float slack = 1;
    // Every element lies inside the window, and every line of text fits its
    // box at its own size (no shrinking) and is big enough to read.
    for (const engine::UiDrawItem& item : g.World().GetUi().DrawList(Screen(g))) {
      if (item.color.w < 0.05f) continue;
      const std::string name = item.graphic->GetNode().Name();
      ScreenBox b;
      for (const Vec3& c : item.corners) b.Add(Vec2(c));
      EXPECT_GE(b.min.x, -slack) << name << " " << b;
      EXPECT_GE(b.min.y, -slack) << name << " " << b;
      EXPECT_LE(b.max.x, s.width + slack) << name << " " << b;
      EXPECT_LE(b.max.y, s.height + slack) << name << " " << b;
      if (item.kind != engine::Graphic::Kind::Text || item.text->text.empty()) continue;
      const engine::Text& t = *item.text;
      float px = t.fontSize * item.unitScale;
      const float outline = t.outlineColor.w > 0 ? 2 * t.outlineWidth * item.unitScale : 0;
      const float width = text_->LayOut(Lines(item, px), px, 1).size.x + outline;
      const float boxWidth = glm::length(item.corners[3] - item.corners[0]);
      const float boxHeight = glm::length(item.corners[1] - item.corners[0]);
      // Too wide spills over its neighbours, unless the label shrinks to
      // its box; then it is read at the shrunk size.
      if (width > boxWidth + slack) {
        EXPECT_TRUE(t.shrinkToFit) << "\"" << t.text << "\" is wider than its box";
        px *= boxWidth / width;
      }
      EXPECT_LE(px, boxHeight + slack) << "\"" << t.text << "\" is taller than its box";
      // Bold letters under about 16 pixels stop reading over a busy scene.
      EXPECT_GE(px, 16) << "\"" << t.text << "\"";
    }

    // The HUD pieces that show, each clear of the others.
    engine::Node& canvas = Screen(g).GetNode();
    std::vector<std::pair<std::string, ScreenBox>> shown;
    for (const char* path : kHudPieces) {
      engine::Node* n = canvas.Find(path);
      if (!n || !n->ActiveInHierarchy()) continue;
      const ScreenBox b = Drawn(g, *n);
      if (!b.Empty()) shown.emplace_back(path, b);
    }
    // The upgrade panel draws over the rest: what lies wholly under its face
    // is covered while it is open, not crowded.
    ScreenBox face;
    if (engine::Node* n = canvas.Find("CharacterUpgradePanel/Face"); n && n->ActiveInHierarchy())
      face = Drawn(g, *n);
    const auto covered = [&](const std::string& path, const ScreenBox& b) {
      return path != "CharacterUpgradePanel" && !face.Empty() && b.min.x >= face.min.x &&
             b.max.x <= face.max.x && b.min.y >= face.min.y && b.max.y <= face.max.y;
    };
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        if (!covered(shown[i].first, shown[i].second) &&
            !covered(shown[j].first, shown[j].second)) {
          EXPECT_FALSE(shown[i].second.Overlaps(shown[j].second, slack))
              << shown[i].first << " " << shown[i].second << " overlaps " << shown[j].first << " "
              << shown[j].second;
        }

    // The joystick's resting place, where the thumb goes, is clear of them.
    if (engine::Node* base = canvas.Find("Joystick/Base")) {
      ScreenBox rest;
      for (const Vec2& c : base->GetComponent<engine::RectTransform>()->ScreenCorners())
        rest.Add(c);
      for (const auto& [path, b] : shown) {
        // Its own hints, and the hand that shows where to tap and hold.
        // The upgrade panel is opened over the play, the stick's place too.
        if (path.rfind("Joystick/", 0) == 0 || path == "TutorialPanel/Hand" ||
            path == "CharacterUpgradePanel")
          continue;
        EXPECT_FALSE(rest.Overlaps(b, slack)) << "the joystick " << rest << " is under " << path;
      }
    }

    // The nanny, from her feet to the top of her head, shows clear of the
    // HUD, the upgrade panel opened beside her too.
    if (PlayerManager* p = g.Player()) {
      const Vec3 feet = p->GetNode().Position();
      for (float up : {0.2f, 1.0f, 1.8f}) {
        const Vec2 at = OnScreen(g, feet + Vec3(0, up, 0));
        EXPECT_TRUE(at.x > 0 && at.x < s.width && at.y > 0 && at.y < s.height)
            << "the nanny is off the screen at " << at.x << "," << at.y;
        for (const auto& [path, b] : shown)
          EXPECT_FALSE(b.Holds(at))
              << path << " " << b << " hides the nanny at " << at.x << "," << at.y;
      }
    }
  }

  // The lowest edge of the top band: the wallet, the gear and the restart button.
  float BandBottom(GameWorld& g) {
    float bottom = 0;
    engine::Node& canvas = Screen(g).GetNode();
    for (const char* path : {"Wallet", "Settings/SettingsButton", "GamePanel/RestartButton"})
      if (engine::Node* n = canvas.Find(path); n && n->ActiveInHierarchy()) {
        const ScreenBox b = Drawn(g, *n);
        if (!b.Empty()) bottom = std::max(bottom, b.max.y);
      }
    return bottom;
  }

  // Where a camera-facing sign shows: its line of letters round its node.
  ScreenBox SignOnScreen(GameWorld& g, const engine::Node& n, const engine::Text3D& t) {
    const engine::Node& cam = engine::Camera::Main(g.World())->GetNode();
    const Vec2 block = text_->LayOut(t.text, 100, 1).size / 100.0f * t.size;
    ScreenBox box;
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        box.Add(OnScreen(g, n.Position() + cam.Right() * (x * block.x) + cam.Up() * (y * block.y)));
    return box;
  }

  // Where a flat 3D text shows: its block of letters in its node's plane.
  ScreenBox FlatTextOnScreen(GameWorld& g, const engine::Text3D& t) {
    const engine::Mat4 m = t.GetNode().LocalToWorld();
    const float size = t.size * glm::length(Vec3(m[0]));
    const Vec2 block = text_->LayOut(t.text, 100, 1).size / 100.0f * size;
    const Vec3 right = glm::normalize(Vec3(m[0])), up = glm::normalize(Vec3(m[1]));
    ScreenBox box;
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        box.Add(OnScreen(g, Vec3(m[3]) + right * (x * block.x) + up * (y * block.y)));
    return box;
  }

  // Where the tutorial's pointer shows: the box round its cone and shaft
  // (tip at the arrow node's origin, shaft up to 1.25 behind it), as scaled.
  ScreenBox PointerOnScreen(GameWorld& g) {
    ScreenBox box;
    const engine::Node* arrow = &NeedChild(NeedNode(g, "TutorialPointer"), "Holder/Pivot/Arrow");
    if (!arrow) return box;
    const engine::Mat4 m = arrow->LocalToWorld();
    for (float x : {-0.42f, 0.42f})
      for (float y : {-0.42f, 0.42f})
        for (float z : {-1.25f, 0.0f}) box.Add(OnScreen(g, Vec3(m * engine::Vec4(x, y, z, 1))));
    return box;
  }

  // Where her body shows, feet to head, a shoulder's width either side.
  ScreenBox NannyOnScreen(GameWorld& g) {
    ScreenBox box;
    const Vec3 feet = g.Player()->GetNode().Position();
    const Vec3 right = engine::Camera::Main(g.World())->GetNode().Right();
    for (float up : {0.1f, 1.8f})
      for (float side : {-0.3f, 0.3f}) box.Add(OnScreen(g, feet + Vec3(0, up, 0) + right * side));
    return box;
  }

  // The drawn tutorial line, if it shows.
  const engine::UiDrawItem* TutorialLine(GameWorld& g) {
    static engine::UiDrawItem found;
    for (const engine::UiDrawItem& item : g.World().GetUi().DrawList(Screen(g)))
      if (item.text && item.graphic->GetNode().Name() == "Instruction" &&
          !item.text->text.empty() && item.color.w > 0.5f) {
        found = item;
        return &found;
      }
    return nullptr;
  }

  // A short step to the right, so the camera sees her stack from the side.
  static void TurnSideways(GameWorld& g) {
    g.Steer({1, 0});
    g.Frames(8);
    g.Release();
    g.RunFor(0.5);
  }
};

TEST_P(ShowcasePictures, TheFirstStartScreen) {
  GameWorld g;
  Attach(g);
  g.RunFor(0.8);
  ASSERT_FALSE(VrellTemplate::LevelManager::instance->isGameActive);
  Shoot(g, "start");
}

// The first minute, played with real drags: a stack in her arms, walking up
// to a seat whose baby shows what it needs.
TEST_P(ShowcasePictures, TheFirstMinute) {
  GameWorld g;
  Attach(g);
  g.RunFor(0.3);
  nursery_test::StartWithADrag(g);
  ASSERT_TRUE(nursery_test::CollectInOrder(g, {"milk", "cookie", "milk", "cookie"}));
  BabySeat* seat = nullptr;
  ASSERT_TRUE(g.RunUntil(
      [&] {
        for (BabySeat* s : NeedNode(g, "Hall").GetComponentsInChildren<BabySeat>())
          if (s->baby) seat = s;
        return seat != nullptr;
      },
      40));
  const Vec3 pad = seat->GetNode().Position() * Vec3(1, 0, 1);
  ASSERT_TRUE(nursery_test::WalkTo(g, pad + Vec3(-1.2f, 0, -4.5f), 0.3f));
  TurnSideways(g);
  ASSERT_GE(g.Player()->stackedAmount, 4);
  ASSERT_GT(seat->requiredCookie + seat->requiredMilk, 0);
  Shoot(g, "first-minute");
}

// Everything built and bought, families everywhere, banknotes waiting on
// the floor; then the same nursery one level short on playground B, its
// upgrade site being paid.
TEST_P(ShowcasePictures, TheBusyNurseryWithEverythingUnlocked) {
  for (const bool paying : {false, true}) {
    SCOPED_TRACE(paying ? "paying" : "busy");
    auto data = std::make_shared<engine::MemoryStoreBackend::Data>();
    {
      engine::Store store(std::make_unique<engine::MemoryStoreBackend>(data));
      content::NurseryScene::SaveAllUnlocked(store);
      store.SetInt("money", 60);
      store.SetInt("tutorial-sample", 1);
      store.SetInt("isTutorialShown", 1);
      if (paying) store.SetInt("playground-b", Playground::kMaxLevel - 1);
    }
    GameWorld g(GameWorldOptions().WithStore(data).WithSeed(7));
    Attach(g);
    g.RunFor(0.3);
    nursery_test::StartWithADrag(g);
    ASSERT_TRUE(
        nursery_test::CollectInOrder(g, {"milk", "cookie", "milk", "cookie", "milk", "cookie"}));
    // Families come and go; some pay at the checkout.
    engine::Node* floor = g.Player()->paymentPoint->Child(1);
    const auto seats = NeedNode(g, "Hall").GetComponentsInChildren<BabySeat>();
    auto babies = [&] {
      int n = 0;
      for (BabySeat* s : seats) n += s->requiredCookie > 0;  // a baby sits there
      return n;
    };
    ASSERT_TRUE(g.RunUntil([&] { return floor->ChildCount() >= 4 && babies() >= 4; }, 240));
    int open = 0;
    for (BabySeat* s : seats) open += s->GetNode().ActiveInHierarchy();
    EXPECT_EQ(open, 6);
    if (!paying) {
      // Below the left seats, the banknotes on the floor in view beyond them.
      ASSERT_TRUE(nursery_test::WalkTo(g, {-4.5f, 0, 13}, 0.3f));
      TurnSideways(g);
      Shoot(g, "busy");
      continue;
    }
    BuildingSite* site = &NeedOn<BuildingSite>(g, "upgrade-playground-b");
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(site->GetNode().ActiveInHierarchy());
    // On the far side of the pad, so the price in front of her reads.
    ASSERT_TRUE(nursery_test::WalkTo(g, site->GetNode().Position() + Vec3(0, 0, 0.8f), 0.2f));
    ASSERT_TRUE(g.RunUntil([&] { return site->sentMoney >= 6; }, 10));
    Shoot(g, "busy-paying");
  }
}

// On a later start, and on the first one: there the tap-and-hold sample's
// pulsing line is cut short by the start (mid-pulse, a little large) and the
// first tutorial line shows while the panel is open.
TEST_P(ShowcasePictures, TheUpgradePanelOpen) {
  for (const bool firstRun : {false, true}) {
    SCOPED_TRACE(firstRun ? "first run" : "later run");
    engine::MemoryStoreBackend::Data saved{{"money", 140}, {"stackAmountLevel", 3}};
    if (!firstRun) saved["tutorial-sample"] = 1;
    GameWorld g(GameWorldOptions().WithStore(SavedData(saved)));
    Attach(g);
    g.RunFor(firstRun ? 1.3 : 0.3);
    nursery_test::StartWithADrag(g);
    ASSERT_TRUE(nursery_test::WalkTo(g, {-9, 0, 2}, 0.2f));
    g.RunFor(1.0);
    ASSERT_TRUE(g.Ui()->characterUpgradePanel->GetNode().ActiveSelf());
    if (firstRun) {
      ASSERT_FALSE(g.Ui()->tutorialPanel->instruction->text.empty());
    }
    Shoot(g, firstRun ? "upgrade-panel-first-run" : "upgrade-panel");
  }
}

TEST_P(ShowcasePictures, TheSettingsPopOutOpen) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 35}, {"tutorial-sample", 1}})));
  Attach(g);
  g.RunFor(0.3);
  nursery_test::StartWithADrag(g);
  g.RunFor(0.6);
  g.ClickNow(NeedNode(g, "SettingsButton"));
  g.RunFor(0.6);
  Shoot(g, "settings");
}

// Where a player stands to plan the feeding, a few steps in front of the
// seat row: every seat's need bubbles show clear of the HUD.
TEST_P(ShowcasePictures, TheNeedBubblesClearOfTheHud) {
  auto data = std::make_shared<engine::MemoryStoreBackend::Data>();
  {
    engine::Store store(std::make_unique<engine::MemoryStoreBackend>(data));
    content::NurseryScene::SaveAllUnlocked(store);
    store.SetInt("money", 1003);
    store.SetInt("tutorial-sample", 1);
    store.SetInt("isTutorialShown", 1);
  }
  GameWorld g(GameWorldOptions().WithStore(data).WithSeed(7));
  Attach(g);
  g.RunFor(0.3);
  nursery_test::StartWithADrag(g);
  const auto seats = NeedNode(g, "Hall").GetComponentsInChildren<BabySeat>();
  auto babies = [&] {
    int n = 0;
    for (BabySeat* s : seats) n += s->requiredCookie + s->requiredMilk > 0;
    return n;
  };
  ASSERT_TRUE(g.RunUntil([&] { return babies() >= 4; }, 240));
  struct Stance {
    const char* name;
    Vec3 at;
  };
  // Close in front of the row, where nothing needs lowering: each seat's
  // bubbles in their own place.
  const Vec3 close{0, 0, 15};
  ASSERT_TRUE(nursery_test::WalkTo(g, close, 0.3f));
  g.RunFor(1.5);
  std::map<engine::Node*, Vec3> home;
  for (BabySeat* seat : seats)
    if (engine::RectTransform* b = seat->babyUI.Get(); b && b->GetNode().ActiveInHierarchy())
      home[&b->GetNode()] = b->GetNode().LocalPosition();
  // A few steps in front of the row; far in front of it (at the playgrounds'
  // upgrade sites), where the back row is near the top of the window; and
  // between the machines, where the row is under the band or above it.
  for (const Stance& st :
       {Stance{"need-bubbles", {0, 0, 13}}, Stance{"need-bubbles-far", {0, 0, 9}},
        Stance{"need-bubbles-far-left", {-7, 0, 9.6f}},
        Stance{"need-bubbles-machines", nursery_test::kOffPads}}) {
    SCOPED_TRACE(st.name);
    ASSERT_TRUE(nursery_test::WalkTo(g, st.at, 0.3f));
    g.RunFor(1.5);  // the camera settles
    Shoot(g, st.name);
    engine::Node& canvas = Screen(g).GetNode();
    const float band = BandBottom(g);
    for (BabySeat* seat : seats) {
      engine::RectTransform* bubbles = seat->babyUI.Get();
      if (!bubbles || !bubbles->GetNode().ActiveInHierarchy()) continue;
      // Faded out: not drawn.
      if (const auto* group = bubbles->GetNode().GetComponent<engine::CanvasGroup>();
          group && group->alpha < 0.05f)
        continue;
      ScreenBox on;
      for (const Vec3& c : bubbles->WorldCorners()) on.Add(OnScreen(g, c));
      // Only what shows in the window can be hidden.
      if (on.max.x < 0 || on.min.x > GetParam().width) continue;
      for (const char* path : {"Wallet", "Settings/SettingsButton", "GamePanel/RestartButton"}) {
        engine::Node* n = canvas.Find(path);
        if (!n || !n->ActiveInHierarchy()) continue;
        const ScreenBox hud = Drawn(g, *n);
        EXPECT_FALSE(hud.Overlaps(on, 1))
            << path << " " << hud << " hides " << seat->GetNode().Name() << "'s needs " << on;
      }
      EXPECT_GE(on.min.y, band) << seat->GetNode().Name() << "'s needs " << on
                                << " go under the top band (to " << band << ")";
    }
  }
  // Back there, they are in their own place again, just over the baby.
  ASSERT_TRUE(nursery_test::WalkTo(g, close, 0.3f));
  g.RunFor(1.5);
  for (BabySeat* seat : seats) {
    engine::RectTransform* b = seat->babyUI.Get();
    if (!b || !b->GetNode().ActiveInHierarchy() || !home.count(&b->GetNode())) continue;
    EXPECT_LT(glm::length(b->GetNode().LocalPosition() - home[&b->GetNode()]), 1e-3f)
        << seat->GetNode().Name();
  }
}

// The largest stack rises high over her head: its "FULL" sign reads whole
// inside the window, below the top band, whichever way she faces and while
// she walks away from the camera (it lags behind her then).
TEST_P(ShowcasePictures, TheFullSignOverTheLargestStack) {
  struct Stance {
    const char* name;
    Vec2 step;
    bool walking;
  };
  for (const Stance& st : {Stance{"away", {0, 1}, false}, Stance{"toward", {0, -1}, false},
                           Stance{"side", {1, 0}, false}, Stance{"walking-away", {0, 1}, true}}) {
    SCOPED_TRACE(st.name);
    GameWorld g(GameWorldOptions().WithStore(
        SavedData({{"stackAmountLevel", PlayerManager::kMaxUpgradeLevel},
                   {"stackCollectSpeedLevel", PlayerManager::kMaxUpgradeLevel},
                   {"tutorial-sample", 1},
                   {"isTutorialShown", 1}})));
    Attach(g);
    g.RunFor(0.3);
    nursery_test::StartWithADrag(g);
    PlayerManager& pm = *g.Player();
    ASSERT_EQ(pm.StackCapacity(), 18);
    ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, "MilkMachine")));
    ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity(); }, 30));
    ASSERT_TRUE(nursery_test::WalkTo(g, {-2, 0, 1}));
    g.Steer(st.step);
    g.Frames(st.walking ? 40 : 8);
    if (!st.walking) {
      g.Release();
      g.RunFor(1.5);
    }
    Shoot(g, std::string("full-stack-") + st.name);
    g.Release();
    engine::Node* sign = NeedNode(g, "FullSign").Child(0);
    ASSERT_TRUE(sign->ActiveInHierarchy());
    const ScreenBox on = SignOnScreen(g, *sign, *sign->GetComponent<engine::Text3D>());
    const WindowSize s = GetParam();
    EXPECT_GE(on.min.x, 0) << on;
    EXPECT_LE(on.max.x, s.width) << on;
    EXPECT_LE(on.max.y, s.height) << on;
    const float band = BandBottom(g);
    EXPECT_GE(on.min.y, band) << "the sign " << on << " is under the top band (to " << band << ")";
  }
}

// A landscape window shows the hall, not the bare ground beyond its side
// walls, when she walks up to a wall: at her depth the wall's outer face
// lies at the window's edge or outside it.
TEST_P(ShowcasePictures, TheHallFillsTheWindowAtASideWall) {
  for (const float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side < 0 ? "left" : "right");
    GameWorld g(GameWorldOptions().WithStore(
        SavedData({{"money", 35}, {"tutorial-sample", 1}, {"isTutorialShown", 1}})));
    Attach(g);
    g.RunFor(0.3);
    nursery_test::StartWithADrag(g);
    ASSERT_TRUE(nursery_test::WalkTo(g, {side * 13.5f, 0, 5}, 0.2f));
    // Into the wall until it stops her.
    g.Steer({side, 0});
    g.RunFor(0.6);
    g.Release();
    g.RunFor(1.5);
    const Vec3 at = g.Player()->GetNode().Position();
    ASSERT_GT(std::abs(at.x), 14) << at.x;
    Shoot(g, side < 0 ? "wall-left" : "wall-right");
    const WindowSize s = GetParam();
    // The wall's outer face at her depth: what lies past it is bare ground.
    const Vec2 face = OnScreen(g, {side * 15.5f, 0, at.z});
    const float beyond = side < 0 ? face.x : s.width - face.x;
    // A portrait window is only about four floor tiles wide: there she
    // keeps more room to the edge, and more of the ground beyond shows.
    const bool wide = s.width > s.height;
    EXPECT_LE(beyond, (wide ? 0.07f : 0.2f) * s.width)
        << "ground beyond the wall fills " << beyond << " px";
    // She is seen whole with room to the edge, her head and shoulders too.
    for (const Vec3& part : {at + Vec3(side * 0.4f, 0.2f, 0), at + Vec3(side * 0.4f, 1.8f, 0)}) {
      const float x = OnScreen(g, part).x;
      EXPECT_GE(side < 0 ? x : s.width - x, 0.04f * s.width) << "she is at the edge, " << x;
    }
  }
}

// Walked into the front wall, the one nearest the camera: the window shows
// less of the bare ground past it than it would following her all the way,
// and she stays above the joystick's resting place.
TEST_P(ShowcasePictures, TheHallFillsTheWindowAtTheFrontWall) {
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{"money", 35}, {"tutorial-sample", 1}, {"isTutorialShown", 1}})));
  Attach(g);
  g.RunFor(0.3);
  nursery_test::StartWithADrag(g);
  ASSERT_TRUE(nursery_test::WalkTo(g, {-2, 0, -6}, 0.2f));
  g.Steer({0, -1});
  g.RunFor(0.6);
  g.Release();
  g.RunFor(1.5);
  const Vec3 at = g.Player()->GetNode().Position();
  ASSERT_LT(at.z, -7.4f);
  Shoot(g, "wall-front");
  const WindowSize s = GetParam();
  const float beyond = s.height - OnScreen(g, {at.x, 0, -8.5f}).y;
  // Following her all the way, about 45 % of the window's height.
  EXPECT_LE(beyond, 0.32f * s.height) << "ground beyond the wall fills " << beyond << " px";
  ScreenBox rest;
  for (const Vec2& c : Screen(g)
                           .GetNode()
                           .Find("Joystick/Base")
                           ->GetComponent<engine::RectTransform>()
                           ->ScreenCorners())
    rest.Add(c);
  EXPECT_LT(OnScreen(g, at).y, rest.min.y) << "her feet are down at the joystick " << rest;
}

// Walked into the front wall, the one between her and the camera, with a
// full stack held toward the camera, in the middle and in both front corners:
// the wall hides nothing of her or her stack. Drawn again without the wall,
// the window shows her and the stack the same. On a first run the tutorial's
// line, whose place she walks down into there, rises clear of her and the stack.
TEST_P(ShowcasePictures, TheFrontWallHidesNeitherHerNorHerStack) {
  struct Spot {
    const char* name;
    float x;
    bool tutorial;  // a first run: the tutorial's lines show
  };
  for (const Spot& spot : {Spot{"middle", -2, false}, Spot{"left-corner", -13.5f, false},
                           Spot{"right-corner", 13.5f, false}, Spot{"tutorial", -2, true}}) {
    SCOPED_TRACE(spot.name);
    GameWorld g(GameWorldOptions().WithStore(
        SavedData({{"stackAmountLevel", PlayerManager::kMaxUpgradeLevel},
                   {"stackCollectSpeedLevel", PlayerManager::kMaxUpgradeLevel},
                   {"tutorial-sample", 1},
                   {"isTutorialShown", spot.tutorial ? 0 : 1}})));
    Attach(g);
    g.RunFor(0.3);
    nursery_test::StartWithADrag(g);
    PlayerManager& pm = *g.Player();
    ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, "MilkMachine")));
    ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity(); }, 30));
    ASSERT_TRUE(nursery_test::WalkTo(g, {spot.x, 0, -6}, 0.2f));
    // Into the wall until it stops her, facing the camera.
    g.Steer({0, -1});
    g.RunFor(0.6);
    g.Release();
    g.RunFor(1.5);
    const Vec3 at = pm.GetNode().Position();
    ASSERT_LT(at.z, -7.4f);
    if (spot.tutorial) {
      ASSERT_TRUE(g.RunUntil(
          [&] {
            const engine::UiDrawItem* item = TutorialLine(g);
            return item && item->text->text == "COLLECT MONEY TO UNLOCK NEW AREAS";
          },
          40));
      g.RunFor(0.5);  // the line has risen
    }
    const engine::Bitmap shown = Shoot(g, std::string("front-edge-") + spot.name);

    // Where she and her stack show: her body, and a hand's width round each item.
    ScreenBox her = NannyOnScreen(g);
    for (const engine::Node* item : pm.stackPoint->Children())
      for (float dx : {-0.15f, 0.15f})
        for (float dy : {-0.15f, 0.15f}) her.Add(OnScreen(g, item->Position() + Vec3(dx, dy, 0)));
    ASSERT_FALSE(her.Empty());
    // All of it in the window, the top of the stack too (in a wide view it
    // leans out toward the side).
    const WindowSize s = GetParam();
    EXPECT_GE(her.min.x, 0) << her;
    EXPECT_LE(her.max.x, s.width) << her;
    EXPECT_GE(her.min.y, BandBottom(g)) << her;
    EXPECT_LE(her.max.y, s.height) << her;
    if (spot.tutorial) {
      const engine::UiDrawItem* line = TutorialLine(g);
      ASSERT_NE(line, nullptr);
      ScreenBox box;
      for (const Vec3& c : line->corners) box.Add(Vec2(c));
      EXPECT_FALSE(box.Overlaps(her, 1)) << "the line " << box << " lies over her " << her;
      EXPECT_GT(box.min.y, BandBottom(g)) << "the line " << box << " rose under the top band";
    }

    engine::Node& wall = NeedNode(g, "WallFront");
    wall.SetActive(false);
    g.World().SetRenderBackend(renderer_.get());
    const engine::Bitmap bare = nursery_test::ShootPicture(
        g,
        std::string("showcase-front-edge-") + spot.name + "-no-wall-" + std::to_string(s.width) +
            "x" + std::to_string(s.height) + ".png",
        s.width, s.height);
    g.World().SetRenderBackend(nullptr);
    wall.SetActive(true);

    // Pixels of her box that the wall changes: none but a stray edge.
    int changed = 0, all = 0;
    for (int y = std::max(0, int(her.min.y)); y < std::min(s.height, int(her.max.y)); ++y)
      for (int x = std::max(0, int(her.min.x)); x < std::min(s.width, int(her.max.x)); ++x) {
        const auto p = shown.At(x, y), q = bare.At(x, y);
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(p[c]) - int(q[c])));
        changed += d > 24;
        ++all;
      }
    EXPECT_LT(changed, all / 50) << "the wall covers " << changed << " of her " << all
                                 << " pixels, her box " << her;
  }
}

// The wallet's figure reads whole beside its banknote, from four digits up
// to the largest sum the wallet holds, shrunk to the pill if it must be.
TEST_P(ShowcasePictures, TheWalletShowsItsWholeFigure) {
  for (const int32_t money : {1003, 2503, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(money);
    GameWorld g(GameWorldOptions().WithStore(
        SavedData({{"money", money}, {"tutorial-sample", 1}, {"isTutorialShown", 1}})));
    Attach(g);
    g.RunFor(0.3);
    nursery_test::StartWithADrag(g);
    g.RunFor(0.5);
    ASSERT_EQ(g.Ui()->txtCollectedMoney->text, std::to_string(money));
    Shoot(g, "wallet-" + std::to_string(money));
    engine::Node& wallet = *Screen(g).GetNode().Find("Wallet");
    const ScreenBox pill = Drawn(g, wallet), note = Drawn(g, NeedChild(wallet, "Banknote"));
    const ScreenBox figure = Drawn(g, g.Ui()->txtCollectedMoney->GetNode());
    ASSERT_FALSE(figure.Empty());
    EXPECT_FALSE(figure.Overlaps(note, 0)) << "the banknote " << note << " covers " << figure;
    EXPECT_GE(figure.min.x, pill.min.x) << figure << " out of " << pill;
    EXPECT_LE(figure.max.x, pill.max.x) << figure << " out of " << pill;
  }
}

// Every tutorial line of a first run (the tap-and-hold sample on the start
// screen, then both lines over the game) reads in large bold letters: a long
// one breaks onto two lines rather than shrinking, clear of the joystick, the
// HUD and her (Shoot checks those).
TEST_P(ShowcasePictures, TheTutorialLinesReadLarge) {
  GameWorld g;
  Attach(g);
  g.RunFor(0.8);
  const float unit = Screen(g).ScaleFactor();
  struct Line {
    const char* text;
    const char* picture;
  };
  for (const Line& line : {Line{"TAP & HOLD TO CONTROL", "tutorial-line-sample"},
                           Line{"COLLECT COOKIE AND MILK TO FEED BABIES", "tutorial-line-first"},
                           Line{"COLLECT MONEY TO UNLOCK NEW AREAS", "tutorial-line-money"}}) {
    SCOPED_TRACE(line.text);
    if (std::string(line.text).rfind("COLLECT", 0) == 0 &&
        VrellTemplate::LevelManager::instance->isGameActive == false)
      nursery_test::StartWithADrag(g);
    ASSERT_TRUE(g.RunUntil(
        [&] {
          const engine::UiDrawItem* item = TutorialLine(g);
          return item && item->text->text == line.text;
        },
        40));
    g.RunFor(0.6);  // the sample's pulse settles
    g.World().GetUi().Layout();
    const engine::UiDrawItem* item = TutorialLine(g);
    ASSERT_NE(item, nullptr);
    // 28 pixels on a 540-wide phone: 56 canvas units, whatever the window.
    EXPECT_GE(LetterPx(*item) / unit, 56) << "letters of " << LetterPx(*item) << " px";
    const std::string lines = Lines(*item, item->text->fontSize * item->unitScale);
    EXPECT_LE(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    Shoot(g, line.picture);
  }
}

// The first site being paid while the pointer still leads there: the pointer
// hides neither the price's figure nor her; when she leaves it unpaid, the
// pointer shows over the site again.
TEST_P(ShowcasePictures, ThePointerStandsClearOfASiteBeingPaid) {
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{"money", 5}, {"isTutorialShown", 1}, {"tutorial-sample", 1}})));
  Attach(g);
  g.RunFor(0.3);
  nursery_test::StartWithADrag(g);
  BuildingSite* site = &NeedOn<BuildingSite>(g, "site-seats-b");
  ASSERT_NE(site, nullptr);
  const engine::Text3D& price = *site->moneyText;
  const Vec3 pad = site->GetNode().Position();
  // Onto the pad from the camera's side, where a player comes from.
  ASSERT_TRUE(nursery_test::WalkTo(g, pad + Vec3(0, 0, -0.4f), 0.2f));
  ASSERT_TRUE(g.RunUntil([&] { return site->sentMoney >= 2; }, 10));
  g.RunFor(0.3);
  engine::Node* shape = &NeedChild(NeedNode(g, "TutorialPointer"), "Holder/Pivot");
  ASSERT_NE(shape, nullptr);
  if (glm::length(Vec3(shape->LocalToWorld()[0])) > 0.05f) {
    const ScreenBox arrow = PointerOnScreen(g), figure = FlatTextOnScreen(g, price);
    const ScreenBox her = NannyOnScreen(g);
    EXPECT_FALSE(arrow.Overlaps(figure, 0)) << "the pointer " << arrow << " over " << figure;
    EXPECT_FALSE(arrow.Overlaps(her, 0)) << "the pointer " << arrow << " over her " << her;
  }
  Shoot(g, "tutorial-pointer-paying");

  ASSERT_TRUE(g.RunUntil([&] { return site->placedMoney >= 5; }, 10));
  ASSERT_FALSE(site->IsBuilt());
  ASSERT_TRUE(nursery_test::WalkTo(g, pad + Vec3(0, 0, -3.5f), 0.3f));
  g.RunFor(0.6);
  EXPECT_NEAR(glm::length(Vec3(shape->LocalToWorld()[0])), 1, 0.05f) << "the pointer is gone";
  const ScreenBox arrow = PointerOnScreen(g), figure = FlatTextOnScreen(g, price);
  // Over the site: its tip above the figure, on the same stretch of the window.
  const Vec2 tip = OnScreen(g, NeedChild(*shape, "Arrow").Position());
  EXPECT_TRUE(tip.x > figure.min.x - 40 && tip.x < figure.max.x + 40) << tip.x << " " << figure;
  EXPECT_LT(tip.y, figure.max.y) << arrow << " " << figure;
  Shoot(g, "tutorial-pointer-left-unpaid");
}

// A site's price while she stands on its pad, the banknotes flying in: the
// figure shows in front of her and of the notes, at its own place.
TEST_P(ShowcasePictures, TheSitePriceReadsWhileSheStandsOnIt) {
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{"money", 60}, {"isTutorialShown", 1}, {"tutorial-sample", 1}})));
  Attach(g);
  g.RunFor(0.3);
  nursery_test::StartWithADrag(g);
  BuildingSite* site = &NeedOn<BuildingSite>(g, "site-playground-a");
  ASSERT_NE(site, nullptr);
  const engine::Text3D& price = *site->moneyText;
  const Vec3 pad = site->GetNode().Position();
  struct Stand {
    const char* name;
    Vec3 offset;
  };
  for (const Stand& stand : {Stand{"middle", Vec3(0)}, Stand{"over-the-figure", Vec3(0.3f, 0, 0)},
                             Stand{"near-edge", Vec3(0, 0, -0.8f)}}) {
    SCOPED_TRACE(stand.name);
    ASSERT_TRUE(nursery_test::WalkTo(g, pad + stand.offset, 0.15f));
    const int32_t from = site->sentMoney;
    ASSERT_TRUE(g.RunUntil([&] { return site->sentMoney >= from + 3; }, 10));
    const engine::Node& eye = engine::Camera::Main(g.World())->GetNode();
    const auto depth = [&](const Vec3& p) { return glm::dot(p - eye.Position(), eye.Forward()); };
    // The figure's nearest point vs the nearest of her body and the notes.
    const engine::Mat4 m = price.GetNode().LocalToWorld();
    const float size = price.size * glm::length(Vec3(m[0]));
    const Vec2 block = text_->LayOut(price.text, 100, 1).size / 100.0f * size;
    float figure = -1e9f;
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        figure = std::max(figure, depth(Vec3(m[3]) + glm::normalize(Vec3(m[0])) * (x * block.x) +
                                        glm::normalize(Vec3(m[1])) * (y * block.y)));
    float nearest = 1e9f;
    const Vec3 feet = g.Player()->GetNode().Position();
    for (float up : {0.0f, 0.5f, 1.0f, 1.8f})
      nearest = std::min(nearest, depth(feet + Vec3(0, up, 0)) - 0.4f);
    int notes = 0;
    for (const engine::Node* root : g.World().Roots())
      for (Money* note : root->GetComponentsInChildren<Money>())
        if (glm::distance(note->GetNode().Position(), pad) < 3) {
          nearest = std::min(nearest, depth(note->GetNode().Position()) - 0.3f);
          ++notes;
        }
    EXPECT_GT(notes, 0) << "no banknote in flight";
    EXPECT_LT(figure, nearest) << "the figure lies behind her or a note";
    const ScreenBox shown = FlatTextOnScreen(g, price);
    EXPECT_GT(shown.max.x - shown.min.x, GetParam().width * 0.04f) << shown;
    Shoot(g, std::string("site-price-paying-") + stand.name);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ShowcasePictures,
                         testing::Values(WindowSize{"Portrait", 540, 960},
                                         WindowSize{"Landscape", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
