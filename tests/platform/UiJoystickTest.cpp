// The floating joystick: placement under the finger, direction from a drag,
// from the arrow keys and the stick, release, buttons on top, lost hints.
#include <gtest/gtest.h>

#include "platform/ui/Joystick.h"
#include "tests/platform/UiTestWorld.h"

namespace engine::test {
namespace {

void ExpectDir(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
}

class UiJoystick : public UiTestWorld {
 protected:
  Joystick* stick = nullptr;
  RectTransform* base = nullptr;
  RectTransform* knob = nullptr;
  Button* restart = nullptr;
  int restarts = 0;
  Vec2 rest{0};

  void SetUp() override {
    UiTestWorld::SetUp();
    RectTransform& manager = RectTransform::CreateChild(Root(), "UIManager");
    manager.Stretch();
    stick = &Joystick::Create(manager.GetNode());
    Node& sn = stick->GetNode();
    // The scene's two hints: a hand picture and a caption.
    Box(sn, "hand", {0, -300}, {120, 120});
    RectTransform& caption = RectTransform::CreateChild(sn, "caption");
    caption.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -450}, {600, 80});
    caption.GetNode().AddComponent<Text>().text = "DRAG TO MOVE";
    // A button drawn over the play area.
    RectTransform& r = Box(manager.GetNode(), "restart", {400, 800}, {160, 160});
    restart = &r.GetNode().AddComponent<Button>();
    restart->onClick.AddListener([this] { ++restarts; });

    base = sn.Child(0)->GetComponent<RectTransform>();
    knob = sn.Child(0)->Child(0)->GetComponent<RectTransform>();
    Ui().Layout();
    rest = base->AnchoredPosition();
  }
  Vec2 BaseCentre() {
    auto c = base->CanvasCorners();
    return Vec2(c[0] + c[2]) * 0.5f;
  }
};

TEST_F(UiJoystick, DragSteersFromWhereTheFingerWentDown) {
  ExpectDir(stick->Direction(), {0, 0});
  Press({100, 0});
  EXPECT_TRUE(stick->IsDragging());
  ExpectDir(BaseCentre(), {100, 0});
  ExpectDir(stick->Direction(), {0, 0});  // pressed, not moved yet

  Drag({175, 0});
  ExpectDir(stick->Direction(), {0.5f, 0});
  Drag({100, 75});  // screen up is +y
  ExpectDir(stick->Direction(), {0, 0.5f});
  Drag({-200, 0});  // far past the rim: full left, knob on the rim
  ExpectDir(stick->Direction(), {-1, 0});
  ExpectDir(knob->AnchoredPosition(), {-stick->radius, 0});
  Drag({101, 0});  // any deflection counts
  EXPECT_GT(stick->Direction().x, 0);

  Release({101, 0});
  EXPECT_FALSE(stick->IsDragging());
  ExpectDir(stick->Direction(), {0, 0});
  ExpectDir(base->AnchoredPosition(), rest);
  ExpectDir(knob->AnchoredPosition(), {0, 0});
}

TEST_F(UiJoystick, ArrowKeysAndStickSteerWhenNoDragIsActive) {
  Input& in = world.GetInput();
  in.PressKey(Key::Right);
  ExpectDir(stick->Direction(), {1, 0});
  in.PressKey(Key::Up);
  ExpectDir(stick->Direction(), {0.70710677f, 0.70710677f});
  in.ReleaseKey(Key::Right);
  ExpectDir(stick->Direction(), {0, 1});
  in.ReleaseKey(Key::Up);
  runner.Frame();
  ExpectDir(stick->Direction(), {0, 0});

  in.PressKey(Key::W);  // left to the game
  in.PressKey(Key::A);
  ExpectDir(stick->Direction(), {0, 0});

  in.SetStick({0, -0.3f});
  ExpectDir(stick->Direction(), {0, -0.3f});
  in.SetStick({0, 0});

  // A drag wins over held keys.
  in.PressKey(Key::Left);
  Press({0, 0});
  Drag({0, 75});
  ExpectDir(stick->Direction(), {0, 0.5f});
  Release({0, 75});
  ExpectDir(stick->Direction(), {-1, 0});
}

TEST_F(UiJoystick, PressOnAButtonLeavesTheJoystickAlone) {
  Press({400, 800});
  EXPECT_FALSE(stick->IsDragging());
  Drag({300, 700});
  Drag({400, 800});
  ExpectDir(stick->Direction(), {0, 0});
  ExpectDir(base->AnchoredPosition(), rest);
  Release({400, 800});
  EXPECT_EQ(restarts, 1);
}

TEST_F(UiJoystick, HintsForwardPressesAndMayBeDestroyed) {
  Press({0, -300});  // on the hand picture, a child of the joystick
  EXPECT_TRUE(stick->IsDragging());
  Release({0, -300});

  stick->GetNode().Child(2)->Destroy();
  stick->GetNode().Child(1)->Destroy();
  runner.Frame();
  ASSERT_EQ(stick->GetNode().ChildCount(), 1u);
  Press({-50, 200});
  Drag({-50, 50});
  ExpectDir(stick->Direction(), {0, -1});
  ExpectDir(BaseCentre(), {-50, 200});
  Release({-50, 50});
  ExpectDir(stick->Direction(), {0, 0});
}

TEST_F(UiJoystick, OneFingerSteersAndDeactivationReleases) {
  Press({0, 0}, 1);
  Press({300, 300}, 2);  // a second finger on the play area is ignored
  Drag({0, 150}, 1);
  Drag({450, 300}, 2);
  ExpectDir(stick->Direction(), {0, 1});
  Release({450, 300}, 2);
  EXPECT_TRUE(stick->IsDragging());

  stick->GetNode().SetActive(false);
  ExpectDir(stick->Direction(), {0, 0});
  stick->GetNode().SetActive(true);
  Release({0, 150}, 1);
  ExpectDir(stick->Direction(), {0, 0});
}

}  // namespace
}  // namespace engine::test
