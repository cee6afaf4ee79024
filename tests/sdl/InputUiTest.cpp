// SDL events all the way to the UI model: a mouse or finger drag on the play
// area steers the floating joystick, a click on a button clicks it, and the
// controller's stick steers when nobody drags.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/sdl/SdlInputTranslator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {
namespace {

// Tests give positions as canvas points, which Mouse and Finger turn into what SDL would report.
// Nothing reaches the UI until Frame empties the queue and steps the world, so each check comes
// after a Frame.
class InputUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(kSystems), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    world.GetInput().SetWindowSize({540, 960});
    canvas = &Canvas::CreateScreen(world);
    RectTransform& manager = RectTransform::CreateChild(canvas->GetNode(), "UIManager");
    manager.Stretch();
    stick = &Joystick::Create(manager.GetNode());
    // A button over the play area, top right.
    RectTransform& r = RectTransform::CreateChild(manager.GetNode(), "settings");
    // Measured from the canvas centre, the button covers about x 320 to 480 and y 720 to 880. The
    // drags in these tests stay outside that area.
    r.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 800}, {160, 160});
    r.GetNode().AddComponent<Image>();
    button = &r.GetNode().AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    // The first press is converted from canvas points before any frame has run, so the layout is
    // done here by hand.
    world.GetUi().Layout();
  }
  void TearDown() override { SDL_QuitSubSystem(kSystems); }

  // Window pixels of a canvas point.
  Vec2 Px(Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Casting to int drops the fraction of a pixel, as a real mouse has whole pixels. That is one
  // reason why the direction checks allow 0.02.
  void Mouse(Uint32 type, Vec2 canvasPoint) {
    const Vec2 p = Px(canvasPoint);
    SDL_Event e{};
    e.type = type;
    // Motion and button data share one union in SDL_Event, so the position must go into the member
    // that belongs to the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(p.x);
      e.motion.y = static_cast<int>(p.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(p.x);
      e.button.y = static_cast<int>(p.y);
    }
    Push(e);
  }
  void Finger(Uint32 type, Vec2 canvasPoint) {
    // SDL reports touches as fractions of the window, so the pixel position is divided by the size
    // that the translator multiplies by again.
    const Vec2 p = Px(canvasPoint) / world.GetInput().WindowSize();
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 42;
    e.tfinger.x = p.x;
    e.tfinger.y = p.y;
    Push(e);
  }
  // The desktop loop's order: events, then the frame.
  void Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translator.Handle(e);
    world.Frame(1.0f / 60);
  }

  static constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
  Engine world;
  SdlInputTranslator translator{world.GetInput()};
  Canvas* canvas = nullptr;
  Joystick* stick = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(InputUiTest, MouseDragSteersTheJoystick) {
  Mouse(SDL_MOUSEBUTTONDOWN, {0, -200});
  Frame();
  EXPECT_TRUE(stick->IsDragging());
  // The joystick floats: its centre goes to the point of the press, so a press without movement
  // gives no direction.
  EXPECT_EQ(stick->Direction(), Vec2(0));
  Mouse(SDL_MOUSEMOTION, {0, -100});  // up the screen, half the radius
  Frame();
  EXPECT_NEAR(stick->Direction().x, 0, 0.02f);
  EXPECT_NEAR(stick->Direction().y, 100 / stick->radius, 0.02f);
  // 400 to the left is beyond the radius, so the length is held at 1. The y is that of the press
  // again, which brings the direction's y back to 0.
  Mouse(SDL_MOUSEMOTION, {-400, -200});  // far left: full deflection
  Frame();
  EXPECT_NEAR(stick->Direction().x, -1, 0.02f);
  EXPECT_NEAR(stick->Direction().y, 0, 0.02f);
  Mouse(SDL_MOUSEBUTTONUP, {-400, -200});
  Frame();
  EXPECT_FALSE(stick->IsDragging());
  EXPECT_EQ(stick->Direction(), Vec2(0));
  EXPECT_EQ(clicks, 0);
}

TEST_F(InputUiTest, FingerDragSteersTheJoystick) {
  Finger(SDL_FINGERDOWN, {100, 0});
  Frame();
  // The finger moves 0.6 of the radius from its press at (100, 0), and the direction must be that
  // same 0.6: a drag has no dead zone cut out of it, unlike a controller axis.
  Finger(SDL_FINGERMOTION, {100 + stick->radius * 0.6f, 0});
  Frame();
  EXPECT_NEAR(stick->Direction().x, 0.6f, 0.02f);
  EXPECT_NEAR(stick->Direction().y, 0, 0.02f);
  Finger(SDL_FINGERUP, {100 + stick->radius * 0.6f, 0});
  Frame();
  EXPECT_EQ(stick->Direction(), Vec2(0));
}

TEST_F(InputUiTest, ClickOnAButtonClicksItAndNotTheJoystick) {
  Mouse(SDL_MOUSEBUTTONDOWN, {400, 800});
  Frame();
  EXPECT_FALSE(stick->IsDragging());
  EXPECT_EQ(clicks, 0) << "a click needs the release";
  Mouse(SDL_MOUSEBUTTONUP, {400, 800});
  Frame();
  EXPECT_EQ(clicks, 1);

  // Pressed on the button, released off it: no click.
  Mouse(SDL_MOUSEBUTTONDOWN, {400, 800});
  Frame();
  Mouse(SDL_MOUSEMOTION, {0, 0});
  // Move and release are handled before the same frame, so the UI must take them in order and
  // judge the click by where the release happened.
  Mouse(SDL_MOUSEBUTTONUP, {0, 0});
  Frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputUiTest, ArrowKeysAndStickSteerWhenNobodyDrags) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_LEFT;
  Push(key);
  Frame();
  EXPECT_EQ(stick->Direction(), Vec2(-1, 0));
  key.type = SDL_KEYUP;
  // The key-up and the stick event go into one frame. Were the arrow still held, x would not come
  // out as 0 below.
  Push(key);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.which = 3;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's y axis is negative when pushed forward, while the joystick's direction has y up, so this
  // must read as +1.
  axis.caxis.value = -32768;  // pushed forward
  Push(axis);
  Frame();
  EXPECT_NEAR(stick->Direction().x, 0, 1e-4f);
  EXPECT_NEAR(stick->Direction().y, 1, 1e-4f);
}

}  // namespace
}  // namespace engine
