// A phone held upright (390 x 844, taller than the 9:16 the hall was framed
// for): walking up past the machines with a full stack, the window keeps her
// and her stack whole above the joystick, and the machine she has just
// passed stays out of most of the window's bottom quarter, where the thumb
// and the joystick are.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "player/FullSign.h"
#include "player/PlayerManager.h"
#include "shell/UIManager.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Walking.h"

using engine::Vec2;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;
using nursery_test::ScreenBox;
using nursery_test::WindowSize;

namespace {

constexpr WindowSize kPhone{"Phone", 390, 844};

struct PastMachine {
  const char* name;
  const char* machine;
  Vec3 at;  // where she stands, facing on up the hall
};

// Just behind each machine's back and a step farther on, beside one, and on
// up the hall at the first site and the seats.
const PastMachine kSpots[] = {
    {"oven-close", "CookieMachine", {4, 0, 6.6f}},
    {"oven-step-on", "CookieMachine", {4, 0, 7.5f}},
    {"oven-beside", "CookieMachine", {2.2f, 0, 5.5f}},
    {"milk-close", "MilkMachine", {-4, 0, 6.6f}},
    {"milk-step-on", "MilkMachine", {-4, 0, 7.5f}},
    {"milk-on-to-the-site", "MilkMachine", {-5, 0, 13.4f}},
    {"oven-on-to-the-seats", "CookieMachine", {3.5f, 0, 14.5f}},
};

class PhoneFramingPictures : public nursery_test::PictureTest {};

// The window box of everything drawn of a machine but its floor pad.
ScreenBox MachineOnScreen(GameWorld& g, const engine::Node& machine) {
  ScreenBox box;
  const engine::Node* pad = machine.FindChild("Pad");
  for (engine::MeshRenderer* r : machine.GetComponentsInChildren<engine::MeshRenderer>()) {
    const engine::Node* n = &r->GetNode();
    bool onPad = false;
    for (const engine::Node* up = n; up; up = up->Parent()) onPad = onPad || up == pad;
    if (onPad || !r->GetMesh()) continue;
    const engine::Mat4 m = n->LocalToWorld();
    const Vec3 lo = r->GetMesh()->BoundsMin(), hi = r->GetMesh()->BoundsMax();
    for (float x : {lo.x, hi.x})
      for (float y : {lo.y, hi.y})
        for (float z : {lo.z, hi.z})
          box.Add(nursery_test::OnScreen(g, Vec3(m * engine::Vec4(x, y, z, 1)), kPhone));
  }
  return box;
}

float Area(const ScreenBox& b) {
  return b.Empty() ? 0 : std::max(0.0f, b.max.x - b.min.x) * std::max(0.0f, b.max.y - b.min.y);
}

ScreenBox Clip(const ScreenBox& a, const ScreenBox& b) {
  ScreenBox c;
  c.min = glm::max(a.min, b.min);
  c.max = glm::min(a.max, b.max);
  return c;
}

// Her body, feet to head, a shoulder's width either side.
ScreenBox NannyOnScreen(GameWorld& g) {
  ScreenBox her;
  const Vec3 feet = g.Player()->GetNode().Position();
  for (float up : {0.0f, 1.8f})
    for (float side : {-0.3f, 0.3f})
      her.Add(nursery_test::OnScreen(g, feet + Vec3(side, up, 0), kPhone));
  return her;
}

TEST_F(PhoneFramingPictures,
       PastTheMachinesSheAndHerStackShowAboveTheJoystickAndTheMachineKeepsLow) {
  if (IsSkipped() || HasFatalFailure()) return;
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{"tutorial-sample", 1},
                 {"isTutorialShown", 1},
                 {"stackAmountLevel", PlayerManager::kMaxUpgradeLevel}})));
  g.World().GetInput().SetWindowSize({float(kPhone.width), float(kPhone.height)});
  g.RunFor(0.3);
  nursery_test::StartWithADrag(g);
  PlayerManager& pm = *g.Player();
  ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::PadOf(g, "CookieMachine")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity(); }, 30));
  engine::Node& screen = g.Ui()->GetNode();
  const engine::Node* base = screen.Find("Joystick/Base");
  ASSERT_NE(base, nullptr);
  for (const PastMachine& spot : kSpots) {
    SCOPED_TRACE(spot.name);
    // Up the gap between the machines, then out to the spot.
    ASSERT_TRUE(nursery_test::WalkTo(g, nursery_test::kOffPads, 0.2f));
    ASSERT_TRUE(nursery_test::WalkTo(g, {spot.at.x * 0.4f, 0, spot.at.z - 1}, 0.2f));
    ASSERT_TRUE(nursery_test::WalkTo(g, spot.at, 0.15f));
    g.RunFor(2);  // the camera has caught up
    g.World().GetUi().Layout();
    g.World().SetRenderBackend(renderer_.get());
    nursery_test::ShootPicture(g, std::string("phone-past-") + spot.name + ".png", kPhone.width,
                               kPhone.height);
    g.World().SetRenderBackend(nullptr);

    ScreenBox stick;
    for (const Vec2& c : base->GetComponent<engine::RectTransform>()->ScreenCorners()) stick.Add(c);
    // Her body, and a hand's width round each carried item.
    ScreenBox her = NannyOnScreen(g);
    for (const engine::Node* item : pm.stackPoint->Children())
      for (float d : {-0.15f, 0.15f})
        her.Add(nursery_test::OnScreen(g, item->Position() + Vec3(d, d, 0), kPhone));
    // The "FULL" sign over the full stack, its half width either side.
    const FullSign* full = pm.GetNode().GetComponentInChildren<FullSign>();
    ASSERT_NE(full, nullptr);
    ASSERT_TRUE(full->Shown());
    const Vec3 sign = full->GetNode().Child(0)->Position();
    for (float d : {-FullSign::kHalfWidth, FullSign::kHalfWidth})
      her.Add(nursery_test::OnScreen(g, sign + Vec3(d, 0, 0), kPhone));
    EXPECT_GE(her.min.x, 0) << her;
    EXPECT_LE(her.max.x, kPhone.width) << her;
    EXPECT_GE(her.min.y, 0) << her;
    // Room between her feet and the joystick: a tenth of the window.
    EXPECT_LT(her.max.y, stick.min.y - 0.1f * kPhone.height) << her << " joystick " << stick;

    ScreenBox quarter;
    quarter.Add({0, 0.75f * kPhone.height});
    quarter.Add({float(kPhone.width), float(kPhone.height)});
    const float covered =
        Area(Clip(MachineOnScreen(g, *g.Find(spot.machine)), quarter)) / Area(quarter);
    EXPECT_LT(covered, 0.1f) << "the machine covers " << covered << " of the bottom quarter";
  }
}

// On a first run the tutorial's line has its place below her, and there
// it stays clear of her wherever the camera follows her freely.
TEST_F(PhoneFramingPictures, OnAFirstRunTheTutorialLineStaysClearOfHer) {
  if (IsSkipped() || HasFatalFailure()) return;
  GameWorld g;
  g.World().GetInput().SetWindowSize({float(kPhone.width), float(kPhone.height)});
  g.RunFor(0.3);
  nursery_test::StartWithADrag(g);
  const engine::Node* line = g.Ui()->GetNode().Find("TutorialPanel/Instruction");
  ASSERT_NE(line, nullptr);
  for (const Vec3& at : {Vec3(0, 0, 0.5f), Vec3(0, 0, 3), Vec3(-2, 0, 9)}) {
    SCOPED_TRACE(at.z);
    ASSERT_TRUE(nursery_test::WalkTo(g, at, 0.15f));
    g.RunFor(2);
    g.World().GetUi().Layout();
    ASSERT_FALSE(g.Ui()->tutorialPanel->instruction->text.empty());
    ScreenBox box;
    for (const Vec2& c : line->GetComponent<engine::RectTransform>()->ScreenCorners()) box.Add(c);
    const ScreenBox her = NannyOnScreen(g);
    EXPECT_FALSE(box.Overlaps(her)) << "the line " << box << " lies over her " << her;
  }
  g.World().SetRenderBackend(renderer_.get());
  nursery_test::ShootPicture(g, "phone-first-run.png", kPhone.width, kPhone.height);
  g.World().SetRenderBackend(nullptr);
}

}  // namespace
