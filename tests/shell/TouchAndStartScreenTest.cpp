// The pieces around the screens: the touch receiver that takes presses on
// the play area and hands them to the joystick, the camera the follow
// manager holds, the pulsing texts, and the money figures of the first
// screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/BlinkText.h"
#include "shell/CameraManager.h"
#include "shell/InputManager.h"
#include "shell/LevelManager.h"
#include "shell/MainPanel.h"
#include "shell/UIManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

// The listeners are attached after two frames, so an event raised during startup is not counted in
// presses or releases.
class TouchArea : public testing::Test {
 protected:
  GameWorld g;
  int presses = 0, releases = 0;
  void SetUp() override {
    g.Frames(2);
    InputManager::instance->onPress.AddListener([this] { ++presses; });
    InputManager::instance->onRelease.AddListener([this] { ++releases; });
  }
  engine::Input& In() { return g.World().GetInput(); }
};

TEST_F(TouchArea, APressOnThePlayAreaReachesItAndStillSteers) {
  InputManager& input = *InputManager::instance;
  const engine::Vec2 at{300, 620}, to{300, 520};
  // Down and Move are both queued before one frame, yet eventData must hold the Down position
  // (300, 620). The move alone does not overwrite it; only the later Up does. Id 4 cannot be
  // mistaken for the 0 an untouched eventData holds.
  In().Pointer(engine::PointerPhase::Down, 4, at);
  In().Pointer(engine::PointerPhase::Move, 4, to);
  g.Frame();
  EXPECT_EQ(input.eventData.pointerId, 4);
  EXPECT_EQ(input.eventData.position, at);
  engine::Joystick& stick = *g.Stick();
  ASSERT_TRUE(stick.IsDragging());
  // Screen y grows downwards and stick y upwards, so going from 620 to 520 must give a positive y.
  EXPECT_GT(stick.Direction().y, 0.5f);  // the finger went up the screen
  g.RunFor(0.3);
  EXPECT_TRUE(LevelManager::instance->isGameActive);  // the drag started the game
  In().Pointer(engine::PointerPhase::Up, 4, to);
  g.Frame();
  EXPECT_EQ(input.eventData.position, to);
  EXPECT_FALSE(stick.IsDragging());
  // The press and release show up in eventData, but neither event is raised for them.
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(releases, 0);
}

TEST_F(TouchArea, ButtonsTakeTheirPressesFirst) {
  g.ClickNow(NeedNode(g, "StartButton"));
  EXPECT_TRUE(LevelManager::instance->isGameActive);
  EXPECT_EQ(InputManager::instance->eventData.pointerId, 0);  // never reached it
  EXPECT_FALSE(g.Stick()->IsDragging());
}

TEST_F(TouchArea, ASecondFingerLeavesTheSteeringFingerAlone) {
  In().Pointer(engine::PointerPhase::Down, 1, {270, 600});
  In().Pointer(engine::PointerPhase::Move, 1, {370, 600});
  g.Frame();
  // The second finger lands left of where the first went down, 150 against 270. A stick that
  // followed it would point to negative x, and one that took its Up as its own would stop
  // dragging.
  In().Pointer(engine::PointerPhase::Down, 2, {150, 400});
  In().Pointer(engine::PointerPhase::Up, 2, {150, 400});
  g.Frame();
  ASSERT_TRUE(g.Stick()->IsDragging());
  EXPECT_GT(g.Stick()->Direction().x, 0.5f);
  In().Pointer(engine::PointerPhase::Up, 1, {370, 600});
  g.Frame();
  EXPECT_FALSE(g.Stick()->IsDragging());
}

TEST(FollowCamera, HoldsTheCameraOnItsOwnNode) {
  GameWorld g;
  g.Frame();
  CameraManager& m = *CameraManager::instance;
  ASSERT_TRUE(m.cam);
  EXPECT_EQ(m.cam.Get(), m.GetNode().GetComponent<engine::Camera>());
}

// One pulsing node; fadeOut says whether its text's alpha pulses or its scale.
struct Blink {
  const char* node;
  bool fadeOut;
};

// GoogleTest finds this by argument lookup, so it must stay in Blink's namespace.
void PrintTo(const Blink& c, std::ostream* os) {
  *os << c.node;
}

class BlinkingText : public testing::TestWithParam<Blink> {};

TEST_P(BlinkingText, PulsesOneSecondEachWayForEver) {
  const Blink c = GetParam();
  // A later start: the first one shows the tap-and-hold sample instead of the hints.
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"tutorial-sample", 1}})));
  g.Frame();
  engine::Node& n = NeedNode(g, c.node);
  ASSERT_EQ(n.GetComponent<BlinkText>()->fadeOut, c.fadeOut);
  auto value = [&] {
    return c.fadeOut ? n.GetComponent<engine::Text>()->color.w : n.LocalScale().x;
  };
  // Here low means the far end of the pulse, not the smaller value: the scale goes from 1 up to
  // 1.2. The midpoints are 0.65 for alpha and 1.1 for scale.
  const float low = c.fadeOut ? 0.3f : 1.2f, high = 1;
  EXPECT_NEAR(value(), high, 0.02f);
  // Passes 0 and 2 end at low and pass 1 at high, so the third shows the pulse goes on after a
  // full round trip.
  for (int pass = 0; pass < 3; ++pass) {
    g.RunFor(0.5);
    EXPECT_NEAR(value(), (low + high) / 2, 0.02f) << pass;  // linear
    g.RunFor(0.5);
    EXPECT_NEAR(value(), pass % 2 == 0 ? low : high, 0.02f) << pass;
  }
  if (!c.fadeOut) {
    // A centred pivot makes the button grow evenly on all sides.
    EXPECT_EQ(n.GetComponent<engine::RectTransform>()->pivot, engine::Vec2(0.5f));
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, BlinkingText,
                         testing::Values(Blink{"HintText", true}, Blink{"StartButton", false}),
                         [](const auto& info) { return std::string(info.param.node); });

// The figures shown beside a banknote icon anywhere on the screen now.
std::set<std::string> BanknoteFigures(GameWorld& g) {
  std::set<std::string> out;
  std::vector<engine::Node*> todo{&g.Ui()->GetNode()};
  while (!todo.empty()) {
    engine::Node* n = todo.back();
    todo.pop_back();
    // Skipping a node before its children are pushed drops its whole subtree, so whatever sits
    // under a hidden or zero-scaled parent is not counted.
    if (!n->ActiveSelf() || n->LocalScale().x == 0) continue;
    for (engine::Node* c : n->Children()) todo.push_back(c);
    const engine::Image* img = n->GetComponent<engine::Image>();
    if (!img || !img->sprite || img->sprite->name != "icons/money" || !n->Parent()) continue;
    // Only the icon's direct siblings are read; a text nested deeper is not found.
    for (engine::Node* sibling : n->Parent()->Children())
      if (const engine::Text* t = sibling->GetComponent<engine::Text>();
          t && sibling->ActiveSelf() && !t->text.empty())
        out.insert(t->text);
  }
  return out;
}

TEST(StartScreen, OneMoneyFigureWearsTheBanknote) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 57}})));
  g.Frames(2);
  MainPanel& main = *g.Ui()->mainPanel;
  EXPECT_EQ(main.levelText->text, "LEVEL 1");
  EXPECT_EQ(main.moneyText->text, "0");  // the game manager's figure, not the wallet
  // Comparing the whole set also fails if moneyText's "0" stands beside a visible banknote.
  EXPECT_EQ(BanknoteFigures(g), std::set<std::string>{"57"});
  g.ClickNow(NeedNode(g, "StartButton"));
  g.RunFor(0.6);
  EXPECT_EQ(BanknoteFigures(g), std::set<std::string>{"57"});
}

}  // namespace
