// Panels and the UI manager's screen swaps, on the real screen canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/GameManager.h"
#include "shell/LevelManager.h"
#include "shell/UIManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"

using namespace VrellTemplate;
using nursery_test::GameWorld;
using nursery_test::NeedChild;
using nursery_test::NeedOn;

namespace {

// Steps the real scene through time and compares what the panels, the end screen and the coin
// counter show at chosen moments. The fixture runs two frames before each test body; a test then
// starts a fade, a level ending or a count and advances the world to a point before or after its
// expected end. Several tests start a second change while the first still runs, since a leftover
// tween would show later as a hidden panel or a wrong figure.
class Screens : public testing::Test {
 protected:
  GameWorld g;
  void SetUp() override { g.Frames(2); }
  UIManager& ui() { return *g.Ui(); }
  static float Alpha(const Panel& p) {
    return p.GetNode().GetComponent<engine::CanvasGroup>()->alpha;
  }
  static bool Shown(const Panel& p) { return p.GetNode().ActiveSelf(); }
};

TEST_F(Screens, ActiveShowsAndHidesAtOnce) {
  Panel& tut = *ui().tutorialPanel;
  tut.Active(true);
  EXPECT_TRUE(Shown(tut));
  EXPECT_EQ(Alpha(tut), 1);
  tut.Active(false);
  EXPECT_FALSE(Shown(tut));
  EXPECT_EQ(Alpha(tut), 0);
}

TEST_F(Screens, AFadeOutDeactivatesBeforeItsCompletionRuns) {
  Panel& main = *ui().mainPanel;
  std::vector<std::string> log;
  // The callback logs whether the node is still active when it runs, so "hidden" proves the node
  // was switched off first. The checks fall at 0.45 s and 0.55 s, either side of the 0.5 s end.
  main.ActiveSmooth(false, 0.5f, [&] { log.push_back(Shown(main) ? "shown" : "hidden"); });
  g.RunFor(0.45);
  EXPECT_TRUE(Shown(main));
  EXPECT_TRUE(log.empty());
  g.RunFor(0.1);
  EXPECT_EQ(log, std::vector<std::string>{"hidden"});
  // A fade-in from hidden starts at 0 and shows the node at once.
  main.ActiveSmooth(true, 0.5f, [&] { log.push_back("in"); });
  EXPECT_TRUE(Shown(main));
  EXPECT_EQ(Alpha(main), 0);
  g.RunFor(0.55);
  EXPECT_EQ(Alpha(main), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"hidden", "in"}));
}

// Showing a panel while its fade-out runs keeps it shown: the latest request wins.
TEST_F(Screens, ShowingDuringAFadeOutKeepsThePanel) {
  Panel& main = *ui().mainPanel;
  main.ActiveSmooth(false, 0.5f);
  g.RunFor(0.2);
  main.ActiveSmooth(true, 0.5f);
  // Long enough for the interrupted fade-out to have reached its end, so if it were still running
  // the panel would be hidden by now.
  g.RunFor(1);
  EXPECT_TRUE(Shown(main));
  EXPECT_EQ(Alpha(main), 1);
  main.ActiveSmooth(false, 0.5f);
  g.RunFor(0.2);
  main.Active(true);
  g.RunFor(1);
  EXPECT_TRUE(Shown(main));
}

// A pop-out closes by shrinking its node and hides when that ends; opening it
// again meanwhile, either way, must stop the shrink as well as the fade.
TEST_F(Screens, ReopeningDuringAShrinkingCloseKeepsThePanel) {
  Panel& main = *ui().mainPanel;
  engine::Node& node = main.GetNode();
  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "ActiveSmooth" : "Active");
    main.ActiveSmooth(false, 0.4f);
    // The tween's callback runs later, so it keeps a handle it can test instead of a bare
    // reference to a node that may be gone.
    engine::Handle<engine::Node> h(node);
    engine::Tweens::Scale(node, 0.0f, 0.4f).OnComplete([h] {
      if (h) h->SetActive(false);
    });
    g.RunFor(0.2);
    // Taken half way through the 0.4 s shrink. Finding the same scale a second later proves the
    // shrink was stopped, not left to run to 0.
    const float scale = node.LocalScale().x;
    if (smooth)
      main.ActiveSmooth(true, 0.4f);
    else
      main.Active(true);
    g.RunFor(1);
    EXPECT_TRUE(Shown(main));
    EXPECT_EQ(Alpha(main), 1);
    EXPECT_FLOAT_EQ(node.LocalScale().x, scale);  // stopped where it was
    // Reopening leaves the node part shrunk, so full size is put back for the second pass.
    node.SetLocalScale(engine::Vec3(1));
  }
}

struct EndCase {
  bool success;
  const char* shownVariant;
  const char* hiddenVariant;
};
// Cases print by name in test lists and failures.
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << (c.success ? "Success" : "Fail");
}

class EndScreen : public Screens, public testing::WithParamInterface<EndCase> {};

TEST_P(EndScreen, TheVariantDropsItsTitleAndGrowsItsButton) {
  const EndCase c = GetParam();
  LevelManager::instance->StartGame();
  g.RunFor(0.6);
  EndPanel& end = *ui().endPanel;
  engine::Node& shown = NeedChild(end.GetNode(), c.shownVariant);
  engine::Node& hidden = *end.GetNode().FindChild(c.hiddenVariant);
  engine::RectTransform& title = NeedOn<engine::RectTransform>(NeedChild(shown, "Title"));
  engine::Node& button = *shown.FindChild("ContinueButton");
  // The title's resting height has to be read before the level ends, because opening the end panel
  // moves the title 1000 up at once and then lets it drop back to here.
  const float y0 = title.AnchoredPosition().y;
  if (c.success)
    LevelManager::instance->Success();
  else
    LevelManager::instance->Fail();
  EXPECT_TRUE(Shown(end));
  EXPECT_TRUE(shown.ActiveSelf());
  EXPECT_FALSE(hidden.ActiveSelf());
  EXPECT_NEAR(title.AnchoredPosition().y, y0 + 1000, 1e-3f);
  EXPECT_EQ(button.LocalScale(), engine::Vec3(0));
  float largest = 0;
  // Sampled on every frame because the overshoot is brief: by the end of the loop the button is
  // back at 1 and nothing of it would be seen.
  for (int i = 0; i < 36; ++i) {
    g.Frame();
    largest = std::max(largest, button.LocalScale().x);
  }
  EXPECT_GT(largest, 1.01f);  // out-back overshoots
  EXPECT_NEAR(button.LocalScale().x, 1, 1e-4f);
  EXPECT_NEAR(title.AnchoredPosition().y, y0, 1e-3f);
  EXPECT_EQ(Alpha(end), 1);
  EXPECT_FALSE(Shown(*ui().gamePanel));
  // Ending does not let the game start again.
  EXPECT_TRUE(LevelManager::instance->isGameActive);
}

INSTANTIATE_TEST_SUITE_P(Variants, EndScreen,
                         testing::Values(EndCase{true, "Success", "Fail"},
                                         EndCase{false, "Fail", "Success"}),
                         [](const auto& info) {
                           return std::string(info.param.success ? "Success" : "Fail");
                         });

TEST_F(Screens, TheContinueButtonReloadsTheScene) {
  LevelManager::instance->StartGame();
  LevelManager::instance->Fail();
  g.RunFor(0.6);
  const int loads = g.World().SceneLoadCount();
  g.ClickNow(NeedChild(ui().endPanel->GetNode(), "Fail/ContinueButton"));
  EXPECT_EQ(g.World().SceneLoadCount(), loads + 1);
  g.Frame();
  // The reload brings a new LevelManager whose game has not started. Failing alone would leave the
  // flag set, as the end screen test shows.
  EXPECT_FALSE(LevelManager::instance->isGameActive);
}

TEST_F(Screens, TheCoinCounterCountsThroughTheIntegersWhileTheBoxPulses) {
  LevelManager::instance->StartGame();
  g.RunFor(0.6);
  GamePanel& gp = *ui().gamePanel;
  engine::Text& counter = *gp.moneyText();
  // The count starts from the text on show, so writing 100 here makes the next call run from 100
  // to 250.
  counter.text = "100";
  engine::Node& box = gp.coinPanelRect->GetNode();
  gp.SetMoney(250, 1);
  int last = 100;
  float biggest = 0;
  bool monotone = true;
  for (int i = 0; i < 62; ++i) {
    g.Frame();
    const int v = std::stoi(counter.text);
    // Neighbouring frames may show the same integer, so equal is allowed and a step back is not.
    monotone = monotone && v >= last;
    last = v;
    biggest = std::max(biggest, box.LocalScale().x);
  }
  EXPECT_TRUE(monotone);
  EXPECT_EQ(counter.text, "250");
  EXPECT_NEAR(biggest, 1.2f, 0.01f);
  EXPECT_NEAR(box.LocalScale().x, 1, 1e-4f);
  // A new figure while counting starts from what is shown.
  gp.SetMoney(300, 1);
  g.RunFor(0.5);
  // Cuts in half way through the count to 300. The check comes 1.1 s after that count began, past
  // its 1 s length, so if it were still alive it would have left 300 on show.
  gp.SetMoney(260, 0.5f);
  g.RunFor(0.6);
  EXPECT_EQ(counter.text, "260");
  // Adds to the figure reached, 260 + 15 = 275, and has to be done within the 0.4 s that follow.
  gp.AddMoney(15);
  g.RunFor(0.4);
  EXPECT_EQ(counter.text, "275");
}

}  // namespace
