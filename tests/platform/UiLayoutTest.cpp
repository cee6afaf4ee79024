// Rectangle layout: anchors, pivots, stretching and nesting on several window
// sizes; the node transform as the truth for placement; world canvases.
#include <gtest/gtest.h>

#include "platform/ui/ReferenceFrame.h"
#include "platform/ui/Text3D.h"
#include "tests/platform/UiTestWorld.h"

namespace engine::test {
namespace {

constexpr int kBL = 0, kTL = 1, kTR = 2, kBR = 3;

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

struct WindowCase {
  Vec2 window;
  float scale;  // expected pixels per canvas unit: the smaller factor
};
// Cases print by name in test lists and failures.
void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.window.x << "x" << c.window.y;
}

class UiLayoutTest : public UiTestWorld, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(UiLayoutTest, AnchorsPivotAndStretchFollowTheWindow) {
  const auto [window, s] = GetParam();
  world.GetInput().SetWindowSize(window);
  EXPECT_NEAR(canvas->ScaleFactor(), s, 1e-5f);

  // Pinned to the top-right corner by its own top-right corner.
  RectTransform& corner = RectTransform::CreateChild(Root(), "corner");
  corner.Set({1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
  // Bottom half, stretched, 20 units in from every side.
  RectTransform& half = RectTransform::CreateChild(Root(), "half");
  half.Set({0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  // Inside it, hanging from its top-left corner.
  RectTransform& inner = RectTransform::CreateChild(half.GetNode(), "inner");
  inner.Set({0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50});
  Ui().Layout();

  const float W = window.x, H = window.y;
  auto c = corner.ScreenCorners();
  ExpectNear(c[kTR], {W - 20 * s, 30 * s}, "corner top-right");
  ExpectNear(c[kBL], {W - 220 * s, 130 * s}, "corner bottom-left");

  auto h = half.ScreenCorners();
  ExpectNear(h[kBL], {20 * s, H - 20 * s}, "half bottom-left");
  ExpectNear(h[kTR], {W - 20 * s, H / 2 + 20 * s}, "half top-right");

  auto i = inner.ScreenCorners();
  ExpectNear(i[kTL], {30 * s, H / 2 + 30 * s}, "inner top-left");
  ExpectNear(i[kBR], {80 * s, H / 2 + 80 * s}, "inner bottom-right");
}

INSTANTIATE_TEST_SUITE_P(Windows, UiLayoutTest,
                         ::testing::Values(WindowCase{{540, 960}, 0.5f},
                                           WindowCase{{1080, 1920}, 1.0f},
                                           WindowCase{{1920, 1080}, 0.5625f},  // landscape
                                           WindowCase{{600, 1500}, 600.0f / 1080}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.window.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.window.y));
                         });

using UiLayout = UiTestWorld;

TEST_F(UiLayout, ResizeKeepsTheAnchoredPositionAndMovesTheNode) {
  RectTransform& corner = RectTransform::CreateChild(Root(), "corner");
  corner.Set({1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 100}, {50, 50});
  Ui().Layout();
  const float x0 = corner.GetNode().LocalPosition().x;

  world.GetInput().SetWindowSize({1920, 1080});
  runner.Frame();
  EXPECT_EQ(corner.AnchoredPosition(), Vec2(-100, 100));
  EXPECT_GT(corner.GetNode().LocalPosition().x, x0);  // the canvas got wider
  ExpectNear(corner.ScreenCorners()[kBR], {1920 - 75 * 0.5625f, 1080 - 75 * 0.5625f}, "corner");
}

TEST_F(UiLayout, MovingTheNodeMovesTheAnchoredPosition) {
  RectTransform& rt = Box(Root(), "box", {10, 20}, {100, 100});
  Ui().Layout();
  Node& n = rt.GetNode();
  n.SetLocalPosition(n.LocalPosition() + Vec3(5, -7, 0));
  EXPECT_EQ(rt.AnchoredPosition(), Vec2(15, 13));
  runner.Frame();  // the layout keeps the move
  EXPECT_EQ(rt.AnchoredPosition(), Vec2(15, 13));
  rt.SetAnchoredY(-40);
  EXPECT_EQ(rt.AnchoredPosition(), Vec2(15, -40));
  ExpectNear(Vec2(rt.CanvasCorners()[kBL]), {-35, -90}, "after SetAnchoredY");
}

TEST_F(UiLayout, ScaleAndZRotationApplyToTheCorners) {
  RectTransform& rt = Box(Root(), "gear", {0, 0}, {100, 50});
  rt.GetNode().SetLocalScale({2, 2, 1});
  rt.GetNode().SetLocalEulerAngles({0, 0, 90});
  Ui().Layout();
  Vec2 lo{1e9f}, hi{-1e9f};
  for (Vec3 p : rt.CanvasCorners()) {
    lo = glm::min(lo, Vec2(p));
    hi = glm::max(hi, Vec2(p));
  }
  // A quarter turn swaps width and height; the scale doubles both.
  ExpectNear(hi - lo, {100, 200}, "turned extent");
  ExpectNear((hi + lo) * 0.5f, {0, 0}, "turned about its pivot");
}

TEST_F(UiLayout, NodeWithoutRectPassesItsParentsRectThrough) {
  RectTransform& panel = Box(Root(), "panel", {0, 0}, {400, 300});
  Node& group = world.CreateNode("plain", &panel.GetNode());
  RectTransform& child = RectTransform::CreateChild(group, "child");
  child.Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  Ui().Layout();
  ExpectNear(Vec2(child.CanvasCorners()[kBL]), {-200, -150}, "the panel's bottom-left");
}

TEST_F(UiLayout, WorldCanvasIsPlacedByItsNodeInUnitsPerPixel) {
  Canvas& wc = Canvas::CreateWorld(world, "bar-canvas", {200, 40}, 0.01f);
  wc.GetNode().SetPosition({3, 2, 1});
  RectTransform& fill = RectTransform::CreateChild(wc.GetNode(), "fill");
  fill.Stretch();
  fill.GetNode().AddComponent<Image>();
  Ui().Layout();
  auto w = fill.WorldCorners();
  EXPECT_NEAR(w[kBL].x, 2.0f, 1e-5f);
  EXPECT_NEAR(w[kTR].x, 4.0f, 1e-5f);
  EXPECT_NEAR(w[kTR].y, 2.2f, 1e-5f);
  EXPECT_NEAR(w[kBL].z, 1.0f, 1e-5f);
  // The renderer gets the same world corners, and a canvas unit's world size.
  auto items = Ui().DrawList(wc);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NEAR(items[0].corners[kTR].x, 4.0f, 1e-5f);
  EXPECT_NEAR(items[0].unitScale, 0.01f, 1e-6f);
  // World canvases are never hit.
  EXPECT_TRUE(Ui().RaycastAll(Px({0, 0})).empty());

  // A label re-parented under it keeping its world pose stays where it was,
  // and a world-height move reads back as an anchored move.
  Node& label = world.CreateNode("label");
  label.AddComponent<RectTransform>().sizeDelta = {50, 20};
  label.SetPosition({3.5f, 2.5f, 1});
  label.SetParent(&wc.GetNode(), true);
  runner.Frame();
  EXPECT_NEAR(label.Position().x, 3.5f, 1e-4f);
  EXPECT_NEAR(label.Position().y, 2.5f, 1e-4f);
  Vec3 p = label.Position();
  label.SetPosition({p.x, 3.0f, p.z});
  runner.Frame();
  EXPECT_NEAR(label.Position().y, 3.0f, 1e-4f);
  EXPECT_NEAR(label.GetComponent<RectTransform>()->AnchoredPosition().y, 100, 1e-2f);
}

// The layout keeps each canvas's walk until the tree below it changes: every
// kind of change must reach the next frame's layout.
TEST_F(UiLayout, ChangesToTheTreeReachTheNextLayout) {
  RectTransform& left = RectTransform::CreateChild(Root(), "left");
  left.Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {200, 200});
  RectTransform& right = RectTransform::CreateChild(Root(), "right");
  right.Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {200, 200});
  runner.Frame();

  // A child added after the walk was kept: placed at its anchor (its parent's top-right).
  RectTransform& dot = RectTransform::CreateChild(left.GetNode(), "dot");
  dot.anchorMin = dot.anchorMax = {1, 1};
  dot.sizeDelta = {10, 10};
  runner.Frame();
  ExpectNear(Vec2(dot.GetNode().LocalPosition()), {200, 100}, "new child");

  // Moved under the other panel keeping its local pose: its anchors now follow that panel.
  dot.GetNode().SetParent(&right.GetNode(), false);
  dot.SetAnchoredPosition({0, 0});
  right.sizeDelta = {300, 300};
  runner.Frame();
  ExpectNear(Vec2(dot.GetNode().LocalPosition()), {0, 150}, "re-parented child");

  // A plain node that gains a rectangle starts to be laid out, and so do its children.
  Node& plain = world.CreateNode("plain", &Root());
  RectTransform& inner = RectTransform::CreateChild(plain, "inner");
  inner.anchorMin = inner.anchorMax = {0, 0};
  inner.sizeDelta = {10, 10};
  runner.Frame();
  ExpectNear(Vec2(inner.GetNode().LocalPosition()), {-540, -960}, "through the plain node");
  RectTransform& grown = plain.AddComponent<RectTransform>();
  grown.sizeDelta = {100, 100};
  runner.Frame();
  ExpectNear(Vec2(inner.GetNode().LocalPosition()), {-50, -50}, "inside the new rectangle");

  // Destroyed elements drop out (the sanitizer build catches a stale one), the rest stays.
  left.GetNode().Destroy();
  plain.GetComponent<RectTransform>()->Destroy();
  runner.Frame();
  runner.Frame();
  ExpectNear(Vec2(inner.GetNode().LocalPosition()), {-540, -960}, "rectangle gone again");
  EXPECT_EQ(Root().ChildCount(), 2u);
}

TEST_F(UiLayout, Texts3DListsTheLiveEnabledOnes) {
  Node& pad = world.CreateNode("pad");
  Text3D& price = pad.AddComponent<Text3D>();
  price.text = "10";
  Node& other = world.CreateNode("other");
  other.AddComponent<Text3D>();
  EXPECT_EQ(Ui().Texts3D().size(), 2u);
  other.SetActive(false);
  ASSERT_EQ(Ui().Texts3D().size(), 1u);
  EXPECT_EQ(Ui().Texts3D()[0]->text, "10");
  pad.Destroy();
  runner.Frame();
  EXPECT_TRUE(Ui().Texts3D().empty());
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A floor of 0.36 pixels per unit, leaving at least 1080 x 1000 units.
struct FloorCase {
  Vec2 window;
  float scale;
  bool isShort;
};
void PrintTo(const FloorCase& c, std::ostream* os) {
  *os << c.window.x << "x" << c.window.y;
}

class UiScaleFloorTest : public UiTestWorld, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(UiScaleFloorTest, TheFloorHoldsTheScaleUpAndFramesFollowTheShortCanvas) {
  const auto [window, s, isShort] = GetParam();
  canvas->minScale = 0.36f;
  canvas->minSize = {1080, 1000};
  world.GetInput().SetWindowSize(window);
  EXPECT_NEAR(canvas->ScaleFactor(), s, 1e-5f);
  EXPECT_EQ(canvas->IsShort(), isShort);

  // Placed for the reference screen: 460 above the bottom, in the middle.
  RectTransform& stick = RectTransform::CreateChild(Root(), "stick");
  stick.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 460}, {100, 100});
  ReferenceFrame& column = stick.GetNode().AddComponent<ReferenceFrame>();
  column.align = {0, 0};
  column.offset = {-240, -150};  // its middle 300 units in from the left, lower
  // Anchored in the reference's middle, in the same frame.
  RectTransform& hand = RectTransform::CreateChild(Root(), "hand");
  hand.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -500}, {50, 50});
  ReferenceFrame& handFrame = hand.GetNode().AddComponent<ReferenceFrame>();
  handFrame.align = column.align;
  handFrame.offset = column.offset;
  handFrame.inTallCanvas = true;
  Ui().Layout();

  const UiRect area = canvas->LocalRect();
  const Vec2 at = Vec2(stick.GetNode().LocalPosition()) - area.min;  // from the lower left
  if (isShort)
    ExpectNear(at, {300, 310}, "stick in the left column");
  else
    ExpectNear(at, {area.Size().x / 2, 460}, "stick as placed");
  // The hand stays on the stick, whatever the canvas's height.
  ExpectNear(Vec2(hand.GetNode().LocalPosition()), Vec2(stick.GetNode().LocalPosition()), "hand");
  EXPECT_EQ(hand.AnchoredPosition(), Vec2(0, -500));

  // Back to a full-height window: the rect's own anchors again.
  world.GetInput().SetWindowSize({1080, 1920});
  Ui().Layout();
  ExpectNear(Vec2(stick.GetNode().LocalPosition()), {0, -960 + 460}, "stick back");
}

TEST_F(UiLayout, TheFloorHoldsInWindowPixelsWhenLaidOutForADenserTarget) {
  canvas->minScale = 0.36f;
  canvas->minSize = {1080, 1000};
  world.GetInput().SetWindowSize({844, 390});
  const UiRect window = canvas->LocalRect();
  // The renderer lays the screen out for a target of twice the pixels.
  world.GetInput().SetWindowSize({1688, 780});
  world.GetInput().SetPixelRatio(2);
  EXPECT_NEAR(canvas->ScaleFactor(), 0.72f, 1e-5f);
  ExpectNear(canvas->LocalRect().Size(), window.Size(), "the same canvas");
  world.GetInput().SetPixelRatio(1);
  EXPECT_NEAR(canvas->ScaleFactor(), 0.406f, 1e-3f);  // a window of that size: its own fit
}

INSTANTIATE_TEST_SUITE_P(
    Windows, UiScaleFloorTest,
    ::testing::Values(FloorCase{{844, 390}, 0.36f, true},  // a landscape phone
                      FloorCase{{667, 375}, 0.36f, true},
                      FloorCase{{844, 300}, 0.3f, true},  // the floor keeps 1000 units tall
                      FloorCase{{390, 844}, 390.0f / 1080, false},  // the fit is above the floor
                      FloorCase{{360, 640}, 360.0f / 1080, false},  // no narrower than 1080
                      FloorCase{{540, 960}, 0.5f, false}, FloorCase{{1920, 1080}, 0.5625f, false}),
    [](const auto& info) {
      return std::to_string(static_cast<int>(info.param.window.x)) + "x" +
             std::to_string(static_cast<int>(info.param.window.y));
    });

}  // namespace
}  // namespace engine::test
