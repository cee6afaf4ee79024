// The "FULL" sign over a full stack and the labels of the stations she
// carries it to: wherever she stands with it (on a machine's pad, where the
// machine's bar shows how far the next item has grown; in front of a seat,
// whose bubbles show what its baby still needs), the sign stays clear of
// those labels on the screen, in a portrait and a landscape window.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "nursery/BabySeat.h"
#include "platform/gl/TextAtlas.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/UiDrawItem.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Walking.h"

using engine::Vec2;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;
using nursery_test::ScreenBox;
using nursery_test::WindowSize;

namespace {

class FullSignPictures : public nursery_test::TextPictureTest,
                         public testing::WithParamInterface<WindowSize> {
 protected:
  // Past the tutorial, in this test's window, the game started by a drag.
  void Start(GameWorld& g) {
    g.World().GetInput().SetWindowSize({float(GetParam().width), float(GetParam().height)});
    g.RunFor(0.3);
    nursery_test::StartWithADrag(g);
  }
  Vec2 OnScreen(GameWorld& g, const Vec3& p) { return nursery_test::OnScreen(g, p, GetParam()); }

  // Where the sign's letters and their outline show.
  ScreenBox Sign(GameWorld& g, const engine::Node& n) {
    const engine::Text3D& t = *n.GetComponent<engine::Text3D>();
    const engine::Node& cam = engine::Camera::Main(g.World())->GetNode();
    const float size = t.size * n.LossyScale().x;
    const Vec2 block = text_->LayOut(t.text, 100, 1).size / 100.0f * size + Vec2(size * 0.12f);
    ScreenBox box;
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        box.Add(OnScreen(g, n.Position() + cam.Right() * (x * block.x) + cam.Up() * (y * block.y)));
    return box;
  }

  // The seats' need bubbles and the machines' bars that show, by name.
  std::vector<std::pair<std::string, ScreenBox>> Labels(GameWorld& g) {
    std::vector<std::pair<std::string, ScreenBox>> out;
    for (engine::Canvas* c : g.World().GetUi().Canvases()) {
      const std::string name = c->GetNode().Name();
      if (c->IsScreenSpace() || (name != "BabyUI" && name != "ProgressCanvas")) continue;
      ScreenBox box;
      for (const engine::UiDrawItem& item : g.World().GetUi().DrawList(*c)) {
        if (item.color.w * item.groupAlpha < 0.05f) continue;
        for (const engine::Vec3& corner : item.corners) box.Add(OnScreen(g, corner));
      }
      if (!box.Empty()) out.emplace_back(c->GetNode().Parent()->Name() + "/" + name, box);
    }
    return out;
  }

  // Checks the sign, if it shows, against every label, and shoots the scene
  // if `shoot`. Returns how many labels showed.
  int Check(GameWorld& g, const std::string& scene, bool shoot = true) {
    g.World().GetUi().Layout();
    engine::Node* sign = NeedNode(g, "FullSign").Child(0);
    EXPECT_TRUE(sign && sign->ActiveInHierarchy()) << scene << ": the stack is not full";
    if (!sign || !sign->ActiveInHierarchy()) return 0;
    const ScreenBox s = Sign(g, *sign);
    const auto labels = Labels(g);
    for (const auto& [name, box] : labels)
      EXPECT_FALSE(s.Overlaps(box))
          << scene << ": the sign " << s << " covers " << name << " " << box;
    if (!shoot) return static_cast<int>(labels.size());
    const WindowSize w = GetParam();
    g.World().SetRenderBackend(renderer_.get());
    nursery_test::ShootPicture(g,
                               "full-sign-" + scene + "-" + std::to_string(w.width) + "x" +
                                   std::to_string(w.height) + ".png",
                               w.width, w.height);
    g.World().SetRenderBackend(nullptr);
    return static_cast<int>(labels.size());
  }
};

TEST_P(FullSignPictures, TheSignStaysClearOfBubblesAndBars) {
  GameWorld g(
      GameWorldOptions().WithStore(SavedData({{"tutorial-sample", 1}, {"isTutorialShown", 1}})));
  Start(g);
  PlayerManager& pm = *g.Player();

  // On each machine's pad with the stack full: the bar stays where it was.
  for (const char* machine : {"MilkMachine", "CookieMachine"}) {
    SCOPED_TRACE(machine);
    ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, machine)));
    ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity(); }, 30));
    g.RunFor(1.5);
    EXPECT_GE(Check(g, std::string("on-") + machine), 1);
  }

  // The middle seats' babies in, their needs showing.
  std::vector<BabySeat*> seats;
  for (engine::Node* r : g.World().Roots())
    for (BabySeat* s : r->GetComponentsInChildren<BabySeat>())
      if (s->GetNode().ActiveInHierarchy()) seats.push_back(s);
  ASSERT_FALSE(seats.empty());
  ASSERT_TRUE(g.RunUntil(
      [&] {
        for (BabySeat* s : seats)
          if (!s->babyUI.Get() || !s->babyUI->GetNode().ActiveInHierarchy()) return false;
        return true;
      },
      40));
  // In front of each seat, short of its pad, as she walks up to feed.
  for (BabySeat* seat : seats) {
    const Vec3 at = seat->GetNode().Position();
    for (const float dz : {-3.0f, -4.0f, -5.2f})
      for (const float dx : {-1.0f, 0.0f, 1.0f}) {
        const std::string scene = seat->GetNode().Name() + "-" + std::to_string(int(dx)) + "-" +
                                  std::to_string(int(-dz * 10));
        SCOPED_TRACE(scene);
        ASSERT_TRUE(nursery_test::WalkTo(g, at + Vec3(dx, 0, dz), 0.2f));
        g.RunFor(1.0);
        ASSERT_EQ(pm.stackedAmount, pm.StackCapacity()) << "she fed from here";
        EXPECT_GE(Check(g, scene, dz == -3.0f && dx != 0), 1);
      }
  }
}

// Walking along the row of seats with a full stack, the sign goes along
// over her stack, steps off each seat's bubbles as she passes and back on,
// and never leaps across the screen (one frame to the next) nor covers them.
TEST_P(FullSignPictures, TheSignGoesAlongTheRowWithoutLeaping) {
  GameWorld g(
      GameWorldOptions().WithStore(SavedData({{"tutorial-sample", 1}, {"isTutorialShown", 1}})));
  Start(g);
  PlayerManager& pm = *g.Player();
  ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, "MilkMachine")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity(); }, 30));
  g.RunFor(20);  // the babies in
  ASSERT_TRUE(nursery_test::WalkTo(g, {-6, 0, 14.8f}, 0.2f));
  engine::Node* sign = NeedNode(g, "FullSign").Child(0);
  Vec2 last(0);
  int frames = 0, passed = 0;
  while (g.Player()->GetNode().Position().x < 6 && frames < 400) {
    g.Steer({1, 0});
    g.Frame();
    ++frames;
    ASSERT_TRUE(sign->ActiveInHierarchy());
    g.World().GetUi().Layout();
    const ScreenBox s = Sign(g, *sign);
    const Vec2 off = (s.min + s.max) * 0.5f - OnScreen(g, g.Player()->GetNode().Position());
    // Once she has turned and got going (the stack swings round as she turns).
    if (frames > 30) {
      EXPECT_LT(glm::length(off - last), 30) << "at x " << g.Player()->GetNode().Position().x;
      for (const auto& [name, box] : Labels(g)) {
        EXPECT_FALSE(s.Overlaps(box)) << "at x " << g.Player()->GetNode().Position().x
                                      << " the sign " << s << " covers " << name << " " << box;
        passed += name.find("BabyUI") != std::string::npos;
      }
    }
    last = off;
  }
  EXPECT_GT(passed, 0) << "no bubble showed on the way";
}

INSTANTIATE_TEST_SUITE_P(Windows, FullSignPictures,
                         testing::Values(WindowSize{"Portrait", 540, 960},
                                         WindowSize{"Landscape", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
