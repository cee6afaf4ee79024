// UI tween shortcuts reach their values and die with their widgets.
#include "platform/ui/UiTweens.h"
#include "tests/platform/UiTestWorld.h"

namespace engine::test {
namespace {

// Starts tweens on a box, advances the headless runner by set times and reads the widget's values
// midway, past the end and after the widget is destroyed.
class UiTweensTest : public UiTestWorld {};

TEST_F(UiTweensTest, ShortcutsReachTheirTargetsOverTheirDuration) {
  RectTransform& rt = Box(Root(), "box", {0, 0}, {100, 100});
  Image& img = *rt.GetNode().GetComponent<Image>();
  img.type = Image::Type::Filled;
  img.fillAmount = 0;
  CanvasGroup& group = rt.GetNode().AddComponent<CanvasGroup>();
  // Linear easing makes the midpoint predictable: half of the 0.5 s takes x from 0 to 100 and the
  // fill from 0 to 0.375.
  UiTweens::AnchorPos(rt, {200, 50}, 0.5f).SetEase(Ease::Linear);
  UiTweens::Fill(img, 0.75f, 0.5f).SetEase(Ease::Linear);
  UiTweens::Fade(group, 0, 0.5f).SetEase(Ease::Linear);
  UiTweens::Color(img, {1, 0, 0, 0.5f}, 0.5f).SetEase(Ease::Linear);
  runner.RunFor(0.25);
  EXPECT_NEAR(rt.AnchoredPosition().x, 100, 1);
  EXPECT_NEAR(img.fillAmount, 0.375f, 0.02f);
  EXPECT_NEAR(group.alpha, 0.5f, 0.02f);
  // Brings the total to 0.55 s, past the duration, so the end values must be reached and held.
  runner.RunFor(0.3);
  EXPECT_NEAR(rt.AnchoredPosition().x, 200, 1e-3);
  EXPECT_NEAR(rt.AnchoredPosition().y, 50, 1e-3);
  EXPECT_FLOAT_EQ(img.fillAmount, 0.75f);
  EXPECT_FLOAT_EQ(group.alpha, 0);
  EXPECT_FLOAT_EQ(img.color.w, 0.5f);
  EXPECT_FLOAT_EQ(img.color.y, 0);
}

TEST_F(UiTweensTest, AnchoredYKeepsXAndATweenDiesWithItsWidget) {
  RectTransform& rt = Box(Root(), "title", {30, 1000}, {100, 100});
  bool completed = false;
  UiTweens::AnchorPosY(rt, 0, 0.5f);
  runner.RunFor(0.6);
  EXPECT_NEAR(rt.AnchoredPosition().x, 30, 1e-3);
  EXPECT_NEAR(rt.AnchoredPosition().y, 0, 1e-3);

  Image& img = *rt.GetNode().GetComponent<Image>();
  UiTweens::Fade(img, 0, 1).OnComplete([&] { completed = true; });
  runner.RunFor(0.2);
  rt.GetNode().Destroy();
  // Well past the 0.8 s the fade had left, so a tween that outlived its widget would have set the
  // flag.
  runner.RunFor(1.5);
  EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace engine::test
