// The hints of a new player on the real scene: the first-run tutorial's two
// instructions and its saved flag across restarts and runs, the tap-and-hold
// sample on the first start screen, the steering hand's figure of eight, the
// bobbing arrow and the pointer that leads round the first loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "nursery/BabySeat.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerManager.h"
#include "player/TutorialArrow.h"
#include "player/TutorialGuide.h"
#include "player/TutorialHandController.h"
#include "player/TutorialSample.h"
#include "shell/GameManager.h"
#include "shell/LevelManager.h"
#include "shell/TutorialPanel.h"
#include "shell/UIManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Timeline.h"

using namespace VrellTemplate;
using engine::Vec2;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::NeedChild;
using nursery_test::SavedData;

namespace {

constexpr const char* kFirst = "COLLECT COOKIE AND MILK TO FEED BABIES";
constexpr const char* kSecond = "COLLECT MONEY TO UNLOCK NEW AREAS";

// What the tutorial screen shows right now: "" for an empty line, "-" when hidden.
std::string Showing(GameWorld& g) {
  TutorialPanel& p = *g.Ui()->tutorialPanel;
  if (!p.GetNode().ActiveInHierarchy()) return "-";
  return p.instruction->text;
}

double StartGame(GameWorld& g) {
  g.Steer({0, 1});
  EXPECT_TRUE(g.RunUntil([] { return LevelManager::instance->isGameActive; }, 0.2));
  g.Release();
  return g.Time();
}

void RunTo(GameWorld& g, double t) {
  g.RunUntil([&] { return g.Time() >= t; }, 100);
}
// Frames of `dt` seconds until the game time reaches `t`.
void RunToWithFrames(GameWorld& g, double t, float dt) {
  while (g.Time() < t) g.World().Frame(dt);
}

float Alpha(GameWorld& g) {
  return g.Ui()->tutorialPanel->GetNode().GetComponent<engine::CanvasGroup>()->alpha;
}

// --- the instruction line keeps off her ---

// Where a world point shows in the window (pixels, origin top left).
Vec2 OnScreen(GameWorld& g, const Vec3& p) {
  const engine::Camera& cam = *engine::Camera::Main(g.World());
  const Vec2 window = g.World().GetInput().WindowSize();
  const engine::Vec4 clip =
      cam.ProjectionMatrix(window.x / window.y) * cam.ViewMatrix() * engine::Vec4(p, 1);
  const Vec2 ndc = Vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * window.x, (0.5f - ndc.y * 0.5f) * window.y};
}

// Its place is below her. Walking toward the camera (which trails her) it
// stays there; up at the front wall, where the camera stops and she comes
// down the window into its place, it rises over her head, and goes back
// when she walks away from the wall.
class InstructionLine : public testing::TestWithParam<Vec2> {};

TEST_P(InstructionLine, StaysBelowHerWhileSheWalksAndRisesOverHerAtTheFrontWall) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"tutorial-sample", 1}})));
  g.World().GetInput().SetWindowSize(GetParam());
  g.Frames(2);
  StartGame(g);
  ASSERT_TRUE(g.RunUntil([&] { return Showing(g) == kFirst; }, 2));
  engine::RectTransform& line =
      *g.Ui()->tutorialPanel->instruction->GetNode().GetComponent<engine::RectTransform>();
  const float place = line.AnchoredPosition().y;
  const auto lineBottom = [&] {
    float bottom = -1e9f;
    for (const Vec2& c : line.ScreenCorners()) bottom = std::max(bottom, c.y);
    return bottom;
  };
  const auto at = [&] { return g.Player()->GetNode().Position(); };

  // Down the hall toward the camera, not yet at the wall.
  g.Steer({0, -1});
  while (at().z > -4) {
    g.Frame();
    ASSERT_EQ(line.AnchoredPosition().y, place) << "at z " << at().z;
  }
  // Into the wall, and standing there.
  g.RunFor(1.2);
  g.Release();
  g.RunFor(1);
  ASSERT_LT(at().z, -7.4f);
  EXPECT_GT(line.AnchoredPosition().y, place + 50);
  EXPECT_LT(lineBottom(), OnScreen(g, at() + Vec3(0, 1.8f, 0)).y) << "the line is over her head";

  // Away from the wall again: back to its place below her.
  g.Steer({0, 1});
  g.RunFor(1.5);
  g.Release();
  g.RunFor(1);
  EXPECT_EQ(line.AnchoredPosition().y, place);
  EXPECT_GT(lineBottom(), OnScreen(g, at()).y) << "the line is not back below her";
  EXPECT_EQ(Showing(g), kFirst);
}

INSTANTIATE_TEST_SUITE_P(Windows, InstructionLine,
                         testing::Values(Vec2{540, 960}, Vec2{1920, 1080}),
                         [](const testing::TestParamInfo<Vec2>& i) {
                           return std::to_string(int(i.param.x)) + "x" +
                                  std::to_string(int(i.param.y));
                         });

// --- the first-run tutorial ---

TEST(FirstRunTutorial, TwoInstructionsInTurnThenTheFlagAndNeverAgain) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"tutorial-sample", 1}})));
  g.Frames(2);
  EXPECT_EQ(Showing(g), "-");
  const double t0 = StartGame(g);
  struct At {
    double t;
    const char* shows;
  };
  // Each edge seen from the frames on either side of it.
  const double f = nursery_test::kFrame;
  for (At a : {At{1 - f, "-"}, At{1 + f, kFirst}, At{13 - f, kFirst}, At{13 + f, ""},
               At{25 - f, ""}, At{25 + f, kSecond}, At{37 - f, kSecond}, At{37 + f, "-"}}) {
    RunTo(g, t0 + a.t - f / 2);
    EXPECT_EQ(Showing(g), a.shows) << "at " << a.t << " s";
    // Shown and hidden at once, never faded.
    EXPECT_EQ(Alpha(g), std::string(a.shows) == "-" ? 0.0f : 1.0f) << a.t;
    // The flag is written only at the very end.
    EXPECT_EQ(g.Store().GetInt("isTutorialShown", 0), a.t > 37 ? 1 : 0) << a.t;
  }
  EXPECT_EQ(Alpha(g), 0.0f);

  // A restart starts the game again without the tutorial.
  GameManager::instance->RestartScene();
  g.Frames(2);
  const double t1 = StartGame(g);
  RunTo(g, t1 + 2);
  EXPECT_EQ(Showing(g), "-");
  // Nor does the next run.
  GameWorld next(GameWorldOptions().WithStore(g.StoreData()));
  next.Frames(2);
  const double t2 = StartGame(next);
  RunTo(next, t2 + 2);
  EXPECT_EQ(Showing(next), "-");
}

TEST(FirstRunTutorial, ARestartBeforeTheEndRunsTheWholeTutorialAgain) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"tutorial-sample", 1}})));
  g.Frames(2);
  const double t0 = StartGame(g);
  RunTo(g, t0 + 30);
  ASSERT_EQ(Showing(g), kSecond);
  GameManager::instance->RestartScene();
  g.Frames(2);
  EXPECT_EQ(Showing(g), "-");  // the old routine died with its scene
  EXPECT_EQ(g.Store().GetInt("isTutorialShown", 0), 0);
  RunTo(g, g.Time() + 10);  // no game start, no tutorial
  EXPECT_EQ(Showing(g), "-");
  const double t1 = StartGame(g);
  RunTo(g, t1 + 1.05);
  EXPECT_EQ(Showing(g), kFirst);
  RunTo(g, t1 + 37.05);
  EXPECT_EQ(Showing(g), "-");
  EXPECT_EQ(g.Store().GetInt("isTutorialShown", 0), 1);
}

// --- the tap-and-hold sample ---

TEST(SampleTutorial, ShownOnTheFirstStartScreenAndEndedByTheGameStart) {
  GameWorld g;
  g.Frame();
  TutorialPanel& p = *g.Ui()->tutorialPanel;
  engine::RectTransform& text = *p.instruction->GetNode().GetComponent<engine::RectTransform>();
  engine::RectTransform& hand = *p.hand->GetNode().GetComponent<engine::RectTransform>();
  EXPECT_EQ(Showing(g), "TAP & HOLD TO CONTROL");
  EXPECT_EQ(text.AnchoredPosition(), Vec2(0, -250));
  EXPECT_EQ(hand.AnchoredPosition(), Vec2(0, -500));
  EXPECT_NEAR(hand.GetNode().LocalEulerAngles().z, 30, 1e-3f);
  // The hand presses: up to 1.2 in 0.3 s, down to 0.8 in 0.5 s, rests 1.5 s, again;
  // the panel fades in over 0.5 s.
  const double t0 = g.Time() - 1.0 / 60;
  struct At {
    double t;
    float handScale;
  };
  for (At a : {At{0.3, 1.2f}, At{0.8, 0.8f}, At{2.2, 0.8f}, At{2.3 + 0.3, 1.2f}}) {
    RunTo(g, t0 + a.t);
    EXPECT_NEAR(hand.GetNode().LocalScale().x, a.handScale, 0.03f) << a.t;
    if (a.t > 0.5) {
      EXPECT_FLOAT_EQ(Alpha(g), 1);
    }
  }
  // The line swells to 1.1 over 2 s and back.
  EXPECT_GT(text.GetNode().LocalScale().x, 1.0f);
  EXPECT_LE(text.GetNode().LocalScale().x, 1.1f + 1e-4f);

  StartGame(g);
  EXPECT_EQ(g.Store().GetInt("tutorial-sample", 0), 1);
  // Cut short mid-swell, the line is back at its own size: the first-run
  // tutorial writes on it next, and larger it overhangs the upgrade panel.
  const float scale = text.GetNode().LocalScale().x;
  EXPECT_FLOAT_EQ(scale, 1);
  g.RunFor(0.3);
  EXPECT_EQ(text.GetNode().LocalScale().x, scale);  // its loops were killed
  EXPECT_EQ(engine::Tweens::CountOn(hand.GetNode()), 0);
  EXPECT_GT(Alpha(g), 0);
  g.RunFor(0.25);
  EXPECT_EQ(Showing(g), "-");
  EXPECT_EQ(g.World().FindNode("TutorialSample")->GetComponent<TutorialSample>(), nullptr);
  EXPECT_EQ(g.Store().GetInt("tutorial-sample", 0), 1);
}

// The sample's whole showing, frame by frame: the hand presses (up to 1.2
// in 0.3 s, down to 0.8 in 0.5 s, 1.5 s of rest, again from its size) and the
// line swells to 1.1 and back every 2 s, both at an even pace, while the
// panel fades in over 0.5 s on the out-quad curve; the game start fades it
// out the same way.
TEST(SampleTutorial, PressSwellAndFadesFollowTheirTimings) {
  GameWorld g;
  TutorialPanel& p = *g.Ui()->tutorialPanel;
  nursery_test::Track<float> hand, text, alpha, shown;
  auto run = [&](double until) {
    while (g.Time() < until - 1e-9) {
      g.Frame();
      hand.Add(g.Time(), p.hand->GetNode().LocalScale().x);
      text.Add(g.Time(), p.instruction->GetNode().LocalScale().x);
      alpha.Add(g.Time(), Alpha(g));
      shown.Add(g.Time(), p.GetNode().ActiveSelf() ? 1 : 0);
    }
  };
  // Shown when first enabled, in the first frame: its tweens' first step.
  const double o = g.Time();
  run(o + 7.5);
  const double ended = StartGame(g);
  run(ended + 0.6);
  struct Row {
    const char* what;
    const nursery_test::Track<float>& track;
    double at;
    float value;
  };
  const Row rows[] = {
      {"hand", hand, 0.15, 1.1f},  {"hand", hand, 0.3, 1.2f},        {"hand", hand, 0.55, 1.0f},
      {"hand", hand, 0.8, 0.8f},   {"hand", hand, 2.2, 0.8f},        {"hand", hand, 2.45, 1.1f},
      {"hand", hand, 2.6, 1.2f},   {"hand", hand, 3.1, 0.8f},        {"hand", hand, 4.75, 1.1f},
      {"hand", hand, 7.05, 1.1f},  {"text", text, 0.5, 1.025f},      {"text", text, 1, 1.05f},
      {"text", text, 2, 1.1f},     {"text", text, 3, 1.05f},         {"text", text, 4, 1.0f},
      {"text", text, 5, 1.05f},    {"alpha", alpha, 0.125, 0.4375f}, {"alpha", alpha, 0.25, 0.75f},
      {"alpha", alpha, 0.5, 1.0f},
  };
  for (const Row& r : rows)
    EXPECT_NEAR(r.track.At(o + r.at), r.value, 2e-3f) << r.what << " at " << r.at;
  // The fade out starts in the frame of the start: out-quad to nothing in 0.5 s.
  const double out = ended - nursery_test::kFrame;
  EXPECT_NEAR(alpha.At(out + 0.125), 1 - 0.4375f, 2e-3f);
  EXPECT_NEAR(alpha.At(out + 0.25), 0.25f, 2e-3f);
  EXPECT_EQ(shown.Near(out + 0.5 - nursery_test::kFrame).second, 1);
  EXPECT_EQ(shown.Near(out + 0.5).second, 0);
}

TEST(SampleTutorial, ACountReachedKeepsItAwayButStillResetsHandAndText) {
  for (int32_t count : {1, 4}) {
    GameWorld g(GameWorldOptions().WithStore(SavedData({{"tutorial-sample", count}})));
    g.Frames(2);
    EXPECT_EQ(Showing(g), "-") << count;
    EXPECT_EQ(g.World().FindNode("TutorialSample")->GetComponent<TutorialSample>(), nullptr);
    TutorialPanel& p = *g.Ui()->tutorialPanel;
    EXPECT_EQ(p.hand->GetNode().LocalScale(), Vec3(1));
    EXPECT_EQ(p.hand->color, engine::Vec4(1));
    EXPECT_EQ(p.instruction->GetNode().LocalScale(), Vec3(1));
    EXPECT_EQ(p.instruction->color, engine::Vec4(1));
    StartGame(g);
    EXPECT_EQ(g.Store().GetInt("tutorial-sample", 0), count);
  }
}

TEST(SampleTutorial, EndingItTwiceCountsOneShowing) {
  GameWorld g;
  g.Frames(2);
  TutorialSample& s = *g.World().FindNode("TutorialSample")->GetComponent<TutorialSample>();
  s.KillTutorial();
  s.KillTutorial();
  g.RunFor(0.6);
  EXPECT_EQ(g.Store().GetInt("tutorial-sample", 0), 1);
  EXPECT_EQ(Showing(g), "-");
  // The game start that would have ended it finds it gone.
  StartGame(g);
  EXPECT_EQ(g.Store().GetInt("tutorial-sample", 0), 1);
}

// --- the steering hand ---

// A canvas with one hand picture drawing, as the joystick's hint does.
class HandFixture : public testing::Test {
 public:
  static GameWorldOptions Scene() {
    GameWorldOptions o;
    o.WithScene([](engine::World& w) {
      engine::Canvas& c = engine::Canvas::CreateScreen(w, "Canvas");
      engine::RectTransform& r = engine::RectTransform::CreateChild(c.GetNode(), "Hand");
      r.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {70, 470}, {170, 170});
      r.GetNode().AddComponent<TutorialHandController>();
    });
    return o;
  }
  GameWorld g{Scene()};
  static engine::RectTransform& HandOf(GameWorld& w) {
    return NeedOn<engine::RectTransform>(w, "Hand");
  }
  engine::RectTransform& hand() { return HandOf(g); }
  // Each circle ends a frame late at worst (its last step overshoots and
  // is dropped), so a place is checked within a few frames' travel.
  static void ExpectAt(GameWorld& w, Vec2 p, double when, float slack) {
    EXPECT_NEAR(HandOf(w).AnchoredPosition().x, p.x, slack) << when;
    EXPECT_NEAR(HandOf(w).AnchoredPosition().y, p.y, slack) << when;
  }
};

// One world at a time here: the figure is drawn by frame steps of each rate.
TEST(HandFigure, DrawsTheFigureOfEightInFiveSecondsAtAnyFrameRate) {
  using F = HandFixture;
  struct At {
    double t;
    Vec2 p;
  };
  for (float dt : {1.0f / 60, 1.0f / 30}) {
    GameWorld w{F::Scene()};
    w.World().Frame(dt);
    // The creation frame set the first position: the crossing point.
    F::ExpectAt(w, {0, 630}, 0, 1e-3f);
    const double t0 = w.Time() - dt;
    // One frame moves the hand 0.4 x dt of a circle: 4.2 units at 60 a second.
    const float slack = 3 * 0.4f * dt * 628.4f;
    for (At a : {At{0.625, {100, 530}}, At{1.25, {200, 630}}, At{1.875, {100, 730}},
                 At{2.5, {0, 630}}, At{3.125, {-100, 530}}, At{3.75, {-200, 630}},
                 At{4.375, {-100, 730}}, At{5.0, {0, 630}}, At{6.25, {200, 630}}}) {
      RunToWithFrames(w, t0 + a.t - 1e-6, dt);
      F::ExpectAt(w, a.p, a.t, slack);
    }
    // Every frame of a figure lies on one of the two circles of radius 100,
    // one frame's travel from the last: no jump where the circles meet.
    Vec2 last = F::HandOf(w).AnchoredPosition();
    for (int i = 0; i < int(5 / dt); ++i) {
      w.World().Frame(dt);
      const Vec2 p = F::HandOf(w).AnchoredPosition();
      const float off = std::min(std::abs(glm::distance(p, Vec2(100, 630)) - 100),
                                 std::abs(glm::distance(p, Vec2(-100, 630)) - 100));
      ASSERT_LT(off, 0.01f) << p.x << ", " << p.y;
      ASSERT_LT(glm::distance(p, last), 0.4f * dt * 628.32f * 1.001f) << p.x << ", " << p.y;
      last = p;
    }
  }
}

TEST_F(HandFixture, ALongFrameEndsTheRightLoopAtTheCrossingPoint) {
  g.RunFor(2.0);          // v = 0.8, on the right loop
  g.World().Frame(1.0f);  // v goes to 1.2 after this frame's place is set
  g.Frame();
  ExpectAt(g, {0, 630}, 0, 1e-3f);
  // The left loop goes on from there, clockwise: down and to the left first.
  g.Frames(6);
  EXPECT_LT(hand().AnchoredPosition().x, 0);
  EXPECT_LT(hand().AnchoredPosition().y, 630);
}

TEST_F(HandFixture, ReactivatingStartsAFreshFigure) {
  g.RunFor(1.25);
  ExpectAt(g, {200, 630}, 1.25, 13);
  NeedNode(g, "Hand").SetActive(false);
  const Vec2 left = hand().AnchoredPosition();
  g.RunFor(1);
  EXPECT_EQ(hand().AnchoredPosition(), left);  // still while inactive
  NeedNode(g, "Hand").SetActive(true);
  ExpectAt(g, {0, 630}, 0, 1e-3f);  // at once, from the crossing point
}

TEST(SteeringHand, DrawsOverTheJoystickUntilTheGameStarts) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"tutorial-sample", 1}})));
  g.Frames(2);
  engine::Node* hint = g.Stick()->GetNode().FindChild("HintHand");
  ASSERT_NE(hint, nullptr);
  ASSERT_NE(hint->GetComponent<TutorialHandController>(), nullptr);
  g.RunFor(1.25);
  EXPECT_NEAR(hint->GetComponent<engine::RectTransform>()->AnchoredPosition().x, 200, 2);
  StartGame(g);
  g.RunFor(1);
  EXPECT_EQ(g.Stick()->GetNode().FindChild("HintHand"), nullptr);  // gone with the hints
}

// One hint at a time on the start screen: the tap-and-hold sample on the very
// first start, the joystick's drag hints on later ones. Once the game runs,
// the panel's hand is gone and the joystick's hints with it.
TEST(StartScreenHints, OneHintAtATimeAndNoHandOnceTheGameRuns) {
  const struct {
    int32_t shown;
    bool sample;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    GameWorld g(GameWorldOptions().WithStore(SavedData({{"tutorial-sample", c.shown}})));
    g.RunFor(0.6);
    TutorialPanel& p = *g.Ui()->tutorialPanel;
    EXPECT_EQ(Showing(g), c.sample ? "TAP & HOLD TO CONTROL" : "-");
    for (const char* name : {"HintHand", "HintText"}) {
      engine::Node* hint = g.Stick()->GetNode().FindChild(name);
      ASSERT_NE(hint, nullptr) << name;
      EXPECT_EQ(hint->ActiveInHierarchy(), !c.sample) << name;
    }
    StartGame(g);
    g.RunFor(1.5);  // the first instruction is up
    EXPECT_EQ(Showing(g), kFirst);
    EXPECT_FALSE(p.hand->GetNode().ActiveInHierarchy());
    EXPECT_EQ(g.Stick()->GetNode().FindChild("HintHand"), nullptr);
    EXPECT_EQ(g.Stick()->GetNode().FindChild("HintText"), nullptr);
  }
}

// --- the arrow and the pointer ---

TEST(Arrow, BobsAlongItsLocalZAndStopsWithItsNode) {
  GameWorld g(GameWorldOptions().WithScene([](engine::World& w) {
    engine::Node& n = w.CreateNode("Arrow");
    n.SetLocalPosition({1, 2, 3});
    n.AddComponent<TutorialArrow>();
  }));
  engine::Node& n = NeedNode(g, "Arrow");
  const double t0 = g.Time();  // the creation frame started it
  struct At {
    double t;
    float z;
  };
  // In-out-quad: an eighth of the way at a quarter of the 0.7 s, half way at
  // 0.35 s, the far end at 0.7 s, back at 1.4 s.
  for (At a : {At{0.175, 3.05f}, At{0.35, 3.2f}, At{0.525, 3.35f}, At{0.7, 3.4f}, At{0.875, 3.35f},
               At{1.05, 3.2f}, At{1.4, 3.0f}, At{1.575, 3.05f}, At{2.1, 3.4f}}) {
    RunTo(g, t0 + a.t - 1e-6);
    EXPECT_NEAR(n.LocalPosition().z, a.z, 0.01f) << a.t;
    EXPECT_EQ(n.LocalPosition().x, 1);
    EXPECT_EQ(n.LocalPosition().y, 2);
  }
  EXPECT_EQ(engine::Tweens::CountOn(n), 1);
  const size_t running = g.World().GetTweens().ActiveCount();
  n.Destroy();
  g.Frame();
  EXPECT_EQ(g.World().GetTweens().ActiveCount(), running - 1);
}

class Pointer : public testing::Test {
 protected:
  GameWorld g;
  void SetUp() override { g.Frames(2); }
  TutorialGuide* guide() {
    engine::Node* n = g.Find("TutorialPointer");
    return n ? n->GetComponent<TutorialGuide>() : nullptr;
  }
  engine::Node* holder() { return g.Find("Holder"); }
  // The floor spot the pointer hangs over, once it has settled.
  Vec3 Over() {
    g.RunFor(0.7);
    Vec3 p = holder()->Position();
    p.y = 0;
    return p;
  }
  static Vec3 Floor(const engine::Node& n) {
    Vec3 p = n.Position();
    p.y = 0;
    return p;
  }
  static void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_LT(glm::distance(a, b), 1e-3f) << a.x << "," << a.z;
  }
};

TEST_F(Pointer, LeadsRoundTheFirstLoopThenGoes) {
  ASSERT_NE(guide(), nullptr);
  TutorialGuide& t = *guide();
  PlayerManager& p = *g.Player();
  EXPECT_EQ(t.CurrentStep(), TutorialGuide::Step::Collect);
  ExpectNear(Over(), Floor(*t.milkPad));
  EXPECT_GT(holder()->Position().y, 1.0f);  // clear of the pad

  p.stackedAmount = 2;  // the stack holds something
  g.Frame();
  EXPECT_EQ(t.CurrentStep(), TutorialGuide::Step::Feed);
  ExpectNear(Over(), Floor(*t.seatPad));

  // Food leaving the stack away from the seat is not feeding.
  p.stackedAmount = 1;
  g.Frame();
  EXPECT_EQ(t.CurrentStep(), TutorialGuide::Step::Feed);
  g.PutCharacter(t.seatPad->Position());
  g.Frame();
  p.stackedAmount = 0;
  g.Frame();
  EXPECT_EQ(t.CurrentStep(), TutorialGuide::Step::Payment);
  ExpectNear(Over(), Floor(*t.paymentArea));

  p.ChangeMoneyAmount(1);
  g.Frame();
  EXPECT_EQ(t.CurrentStep(), TutorialGuide::Step::Build);
  ExpectNear(Over(), Floor(*t.buildingSite));

  g.Store().SetInt("site-seats-b", 1);
  g.Frames(2);
  EXPECT_EQ(guide(), nullptr);
  EXPECT_EQ(holder(), nullptr);
}

// The whole first loop played on the real stations: each stop is left when
// the player has done what it points at.
TEST_F(Pointer, FollowsARealFirstLoop) {
  TutorialGuide& t = *guide();
  StartGame(g);
  using S = TutorialGuide::Step;
  auto stand = [&](const engine::Node& stop, S until, double timeout) {
    g.PutCharacter(Floor(stop) + Vec3(0, 0, 0.9f));  // the stop's pad (the marker hangs in front)
    return g.RunUntil([&] { return t.CurrentStep() == until; }, timeout);
  };
  ASSERT_TRUE(stand(*t.milkPad, S::Feed, 3));
  g.RunFor(3);  // a few bottles more
  g.PutCharacter(NeedChild(NeedNode(g, "CookieMachine"), "Pad").Position());
  g.RunFor(4);
  // The seat's baby arrives within seconds of the start; it is fed from the stack.
  ASSERT_TRUE(stand(*t.seatPad, S::Payment, 30));
  // Its mother comes back, pays, and the banknotes land on the payment area.
  g.PutCharacter({3, 0, 10});
  g.RunFor(20);
  ASSERT_TRUE(stand(*t.paymentArea, S::Build, 30));
  g.PressKey(engine::Key::A);  // the developer key: enough for the site
  g.Frame();
  g.PutCharacter(Floor(*t.buildingSite) + Vec3(0, 0, 0.9f));
  EXPECT_TRUE(g.RunUntil([&] { return guide() == nullptr; }, 10));
  EXPECT_EQ(g.Store().GetInt("site-seats-b", 0), 1);
  EXPECT_EQ(holder(), nullptr);
}

// Both seats open at the start take a new player's first baby; feeding at
// either is the step done, not only at the seat the pointer hangs over.
class PointerFeeding : public Pointer, public testing::WithParamInterface<const char*> {};

TEST_P(PointerFeeding, MovesOnToThePaymentAreaAfterFeedingAtEitherFirstSeat) {
  TutorialGuide& t = *guide();
  StartGame(g);
  g.PutCharacter(NeedChild(NeedNode(g, "MilkMachine"), "Pad").Position());
  g.RunFor(3);
  g.PutCharacter(NeedChild(NeedNode(g, "CookieMachine"), "Pad").Position());
  g.RunFor(4);
  ASSERT_EQ(t.CurrentStep(), TutorialGuide::Step::Feed);
  engine::Node& seat = NeedNode(g, GetParam());
  BabySeat& bs = *seat.GetComponent<BabySeat>();
  g.PutCharacter(NeedChild(seat, "Pad").Position());
  EXPECT_TRUE(g.RunUntil([&] { return t.CurrentStep() == TutorialGuide::Step::Payment; }, 30));
  EXPECT_GT(bs.fedMilk + bs.fedCookie, 0);  // the baby there was fed
  EXPECT_EQ(g.Player()->money, 0);          // the step came from feeding, not from a payment
}

INSTANTIATE_TEST_SUITE_P(FirstSeats, PointerFeeding, testing::Values("Seat-2", "Seat-3"));

TEST_F(Pointer, MoneyEarlyJumpsToTheSite) {
  g.Player()->ChangeMoneyAmount(3);
  g.Frame();
  EXPECT_EQ(guide()->CurrentStep(), TutorialGuide::Step::Build);
}

// The first stop comes from the saved progress: banknotes in the wallet or
// paid into the first site mean the milk step is behind her, and the pointer
// starts at the site they are for.
struct PointerStartCase {
  const char* name;
  engine::MemoryStoreBackend::Data saved;
  TutorialGuide::Step first;
};
void PrintTo(const PointerStartCase& c, std::ostream* os) {
  *os << c.name;
}

class PointerStart : public testing::TestWithParam<PointerStartCase> {};

TEST_P(PointerStart, PicksTheFirstStopFromTheSavedProgress) {
  const PointerStartCase& c = GetParam();
  engine::MemoryStoreBackend::Data saved = c.saved;
  saved["isTutorialShown"] = 1;
  GameWorld g(GameWorldOptions().WithStore(SavedData(saved)));
  g.Frames(2);
  engine::Node* root = g.Find("TutorialPointer");
  ASSERT_NE(root, nullptr);
  TutorialGuide* t = root->GetComponent<TutorialGuide>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->CurrentStep(), c.first);
  g.RunFor(0.7);
  const engine::Node& stop = c.first == TutorialGuide::Step::Build ? *t->buildingSite : *t->milkPad;
  const Vec3 over = NeedNode(g, "Holder").Position(), at = stop.Position();
  EXPECT_LT(std::hypot(over.x - at.x, over.z - at.z), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Saved, PointerStart,
    testing::Values(PointerStartCase{"Nothing", {}, TutorialGuide::Step::Collect},
                    PointerStartCase{"MoneyKept", {{"money", 12}}, TutorialGuide::Step::Build},
                    // All of it paid into the site: an empty wallet, yet the loop is known.
                    PointerStartCase{"AllPaidIntoTheSite",
                                     {{"money", 0}, {"site-seats-b_PlacedMoney", 7}},
                                     TutorialGuide::Step::Build},
                    PointerStartCase{"PaidOneIntoTheSite",
                                     {{"site-seats-b_PlacedMoney", 1}},
                                     TutorialGuide::Step::Build}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointerWithTheSiteBuilt, IsNeverShown) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"site-seats-b", 1}})));
  g.Frames(2);
  EXPECT_EQ(g.Find("Holder"), nullptr);
  EXPECT_EQ(NeedNode(g, "TutorialPointer").GetComponent<TutorialGuide>(), nullptr);
}

// Between two stops the pointer glides: 0.6 s, in-out-quad (slow, quick, slow).
TEST_F(Pointer, GlidesToTheNextStopInSixTenthsEasedInAndOut) {
  TutorialGuide& t = *guide();
  g.RunFor(0.1);
  const Vec3 from = holder()->Position();
  const Vec3 to = t.seatPad->Position() + Vec3(0, t.height, 0);
  ASSERT_GT(glm::distance(from, to), 1.0f);
  g.Player()->stackedAmount = 2;  // the milk step is done: on to the seat
  g.Frame();
  ASSERT_EQ(t.CurrentStep(), TutorialGuide::Step::Feed);
  const double start = g.Time() - nursery_test::kFrame;  // it glides from the frame it was sent
  nursery_test::Track<float> way;                        // the share of the way covered
  for (int i = 0; i < 60; ++i) {
    way.Add(g.Time() - start, glm::distance(from, holder()->Position()) / glm::distance(from, to));
    g.Frame();
  }
  const double there = way.FirstWhen([](float f) { return f > 0.999f; });
  EXPECT_NEAR(there, 0.6, 2 * nursery_test::kFrame);
  struct At {
    double time;
    float share;
  };
  // In-out-quad: an eighth of the way at a quarter of the time, half at half.
  for (At a : {At{0.15, 0.125f}, At{0.3, 0.5f}, At{0.45, 0.875f}})
    EXPECT_NEAR(way.At(a.time), a.share, 0.04f) << "at " << a.time << " s";
}

// On the site's pad the pointer's shape shrinks away in 0.2 s, in-back: a
// small swell first, then down to nothing.
TEST_F(Pointer, ItsShapeShrinksAwayInAFifthOnceSheStandsOnTheSite) {
  TutorialGuide& t = *guide();
  g.Player()->ChangeMoneyAmount(3);
  g.Frame();
  ASSERT_EQ(t.CurrentStep(), TutorialGuide::Step::Build);
  g.RunFor(0.7);
  ASSERT_TRUE(t.shape);
  engine::Node& shape = *t.shape;
  ASSERT_FLOAT_EQ(shape.LocalScale().x, 1);
  g.PutCharacter(Floor(*t.buildingSite) + Vec3(0, 0, 0.9f));
  double start = -1;
  nursery_test::Track<float> scale;
  for (int i = 0; i < 60; ++i) {
    g.Frame();
    if (start < 0 && shape.LocalScale().x != 1) start = g.Time() - nursery_test::kFrame;
    if (start >= 0) scale.Add(g.Time() - start, shape.LocalScale().x);
  }
  ASSERT_GE(start, 0) << "the shape stayed while she stood on the pad";
  EXPECT_NEAR(scale.At(0.1), 1.0877f, 0.02f);  // in-back at half time
  EXPECT_NEAR(scale.FirstWhen([](float x) { return x < 0.01f; }), 0.2, 2 * nursery_test::kFrame);
}

}  // namespace
