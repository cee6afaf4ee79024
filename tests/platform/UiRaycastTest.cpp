// Hit-testing and pointer dispatch: top-most first, what is skipped, canvas
// groups (alpha cascading, blocking), invisible targets, button clicks.
#include <gtest/gtest.h>

#include "tests/platform/UiTestWorld.h"

namespace engine::test {
namespace {

// Checks which graphic lies under a screen point, and how pointer events, clicks and the draw list
// follow from the same stacking. The fixture puts a full-screen back image under a 200-unit front
// image, and each test adds, reorders or alters elements before comparing hits with the expected
// graphic. Press and Release feed one pointer event and run a frame, so recorder logs and click
// counts can be read straight afterwards. The button fixture reuses the pair by making front
// clickable, which leaves back as the surface to miss onto.
class UiRaycast : public UiTestWorld {
 protected:
  RectTransform* back = nullptr;   // full screen, drawn first
  RectTransform* front = nullptr;  // 200 x 200 at the centre, a later sibling

  void SetUp() override {
    UiTestWorld::SetUp();
    back = &RectTransform::CreateChild(Root(), "back");
    back->Stretch();
    back->GetNode().AddComponent<Image>();
    front = &Box(Root(), "front", {0, 0}, {200, 200});
    Ui().Layout();
  }
  // Takes canvas units from the centre, +y up, and turns them into window pixels first: {150, 0}
  // becomes pixel (345, 480) at half a pixel per unit.
  Handle<Graphic> At(Vec2 canvasPoint) { return Ui().Raycast(Px(canvasPoint)); }
};

TEST_F(UiRaycast, LaterSiblingsAndChildrenAreOnTop) {
  EXPECT_EQ(At({0, 0}), HitGraphic(front->GetNode()));
  // Front reaches only 100 units from the centre, so at x = 150 back is the only candidate.
  EXPECT_EQ(At({150, 0}), HitGraphic(back->GetNode()));
  RectTransform& child = Box(back->GetNode(), "child-of-back", {0, 0}, {50, 50});
  Ui().Layout();
  // A child of the first sibling still lies under the later sibling.
  EXPECT_EQ(At({0, 0}), HitGraphic(front->GetNode()));
  // Back is now the later sibling, so it and its child both rise above front. No layout runs in
  // between: the new order must count at the next raycast.
  front->GetNode().SetSiblingIndex(0);
  EXPECT_EQ(At({0, 0}), HitGraphic(child.GetNode()));
  // The list holds every graphic under the point, not just the winner: the child, back and front.
  EXPECT_EQ(Ui().RaycastAll(Px({0, 0})).size(), 3u);
}

TEST_F(UiRaycast, HigherSortOrderCanvasIsOnTopWhateverItsAge) {
  Canvas& overlay = Canvas::CreateScreen(world, "overlay", 5);
  RectTransform& top = Box(overlay.GetNode(), "top", {0, 0}, {20, 20});
  // Created last and large enough to cover both test points, so it would win if age decided
  // instead of sort order.
  Canvas& under = Canvas::CreateScreen(world, "under", -1);
  Box(under.GetNode(), "low", {0, 0}, {1000, 1000});
  Ui().Layout();
  EXPECT_EQ(At({0, 0}), HitGraphic(top.GetNode()));
  // Top spans only 10 units each way and misses x = 50. Front and low both cover it, and front's
  // canvas has the higher order.
  EXPECT_EQ(At({50, 0}), HitGraphic(front->GetNode()));
  // The new order has to apply without another layout. It also puts overlay below the canvas named
  // under.
  overlay.sortOrder = -2;
  EXPECT_EQ(At({0, 0}), HitGraphic(front->GetNode()));
}

// Each case changes the front element so that it must be passed over.
struct SkipCase {
  const char* name;
  // A plain function pointer, so the lambdas cannot capture. They reach the world and the parent
  // through the node they are given.
  void (*change)(Node& front);
};
// Cases print by name in test lists and failures.
void PrintTo(const SkipCase& c, std::ostream* os) {
  *os << c.name;
}

class UiRaycastSkips : public UiRaycast, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(UiRaycastSkips, PassesOverTheFrontElement) {
  GetParam().change(front->GetNode());
  Ui().Layout();
  // Expecting back, not just a miss on front, proves that the search carries on below the skipped
  // element.
  EXPECT_EQ(At({0, 0}), HitGraphic(back->GetNode())) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiRaycastSkips,
    ::testing::Values(
        SkipCase{"inactive node", [](Node& n) { n.SetActive(false); }},
        SkipCase{"inactive parent",
                 [](Node& n) {
                   // Front itself stays active here, so only its ancestor's state can exclude it.
                   Node& p = n.GetWorld().CreateNode("holder", n.Parent());
                   n.SetParent(&p, false);
                   p.SetActive(false);
                 }},
        SkipCase{"disabled graphic", [](Node& n) { n.GetComponent<Graphic>()->SetEnabled(false); }},
        SkipCase{"not a raycast target",
                 [](Node& n) { n.GetComponent<Graphic>()->raycastTarget = false; }},
        SkipCase{"scaled to nothing", [](Node& n) { n.SetLocalScale(Vec3(0)); }},
        SkipCase{"group does not block",
                 [](Node& n) { n.AddComponent<CanvasGroup>().blocksRaycasts = false; }},
        SkipCase{"group faded out", [](Node& n) { n.AddComponent<CanvasGroup>().alpha = 0; }},
        SkipCase{"parent group faded out",
                 [](Node& n) {
                   Node& p = n.GetWorld().CreateNode("panel", n.Parent());
                   // Stretching the panel keeps front at the same centre after the move. The panel
                   // has no graphic, so it cannot be hit in front's place.
                   p.AddComponent<RectTransform>().Stretch();
                   p.AddComponent<CanvasGroup>().alpha = 0;
                   n.SetParent(&p, false);
                 }}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "inactive node" is listed as
      // "inactive_node".
      std::string s = info.param.name;
      for (char& c : s)
        if (c == ' ') c = '_';
      return s;
    });

TEST_F(UiRaycast, TransparentColourAndRotationStillHit) {
  // Zero alpha in the graphic's own colour keeps it hittable, unlike a group alpha of zero, which
  // takes it out of hit-testing.
  front->GetNode().GetComponent<Graphic>()->color = {1, 1, 1, 0};
  front->GetNode().SetLocalEulerAngles({0, 0, 45});
  Ui().Layout();
  EXPECT_EQ(At({0, 0}), HitGraphic(front->GetNode()));
  // (95, 95) is inside the unturned square but outside the turned diamond.
  EXPECT_EQ(At({95, 95}), HitGraphic(back->GetNode()));
  EXPECT_EQ(At({0, 135}), HitGraphic(front->GetNode()));  // a diamond tip reaches ~141
}

TEST_F(UiRaycast, InvisibleGraphicReceivesDownAndUpAndDrawsNothing) {
  RectTransform& area = RectTransform::CreateChild(Root(), "touch-area");
  area.Stretch();
  area.GetNode().AddComponent<Graphic>();  // draws nothing
  auto& rec = area.GetNode().AddComponent<PointerRecorder>();
  auto& behind = back->GetNode().AddComponent<PointerRecorder>();

  // The area is the last sibling, so it takes the press although back also covers this point.
  Press({300, -400});
  Release({-100, 100});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down", "up"}));
  // Events go to the top-most target only; they do not fall through to a handler behind it.
  EXPECT_TRUE(behind.log.empty());
  for (const UiDrawItem& item : Ui().DrawList(*canvas))
    EXPECT_NE(item.graphic, area.GetNode().GetComponent<Graphic>());
  EXPECT_EQ(Ui().DrawList(*canvas).size(), 2u);  // back and front
}

TEST_F(UiRaycast, PressOnACaptionReachesTheHandlerAbove) {
  auto& rec = front->GetNode().AddComponent<PointerRecorder>();
  RectTransform& icon = Box(front->GetNode(), "icon", {0, 0}, {40, 40});
  Ui().Layout();
  // Guards the test's premise: the icon must be the graphic hit, or the events would reach front
  // directly and prove nothing about climbing to the parent.
  ASSERT_EQ(At({0, 0}), HitGraphic(icon.GetNode()));
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UiRaycast, CanvasGroupAlphaCascadesIntoTheDrawList) {
  Node& panel = front->GetNode();
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  RectTransform& inner = Box(panel, "inner", {0, 0}, {50, 50});
  inner.GetNode().AddComponent<CanvasGroup>().alpha = 0.5f;
  inner.GetNode().GetComponent<Image>()->color = {1, 0, 0, 0.8f};
  RectTransform& sibling = Box(Root(), "sibling", {300, 0}, {50, 50});

  // Fetches a new draw list on each call, so it sees group changes made just before. The -1 cannot
  // be mistaken for a real alpha.
  auto alphaOf = [&](Node& n) -> float {
    for (const UiDrawItem& item : Ui().DrawList(*canvas))
      if (item.graphic == n.GetComponent<Graphic>()) return item.color.w;
    return -1;  // not drawn
  };
  EXPECT_FLOAT_EQ(alphaOf(panel), 0.5f);
  // Both groups and the image's own colour multiply: 0.5 * 0.5 * 0.8 = 0.2.
  EXPECT_FLOAT_EQ(alphaOf(inner.GetNode()), 0.2f);
  EXPECT_FLOAT_EQ(alphaOf(sibling.GetNode()), 1.0f);
  EXPECT_FLOAT_EQ(alphaOf(back->GetNode()), 1.0f);

  panel.GetComponent<CanvasGroup>()->alpha = 0;  // faded out: gone from the list
  // The inner group still has alpha 0.5, but a zero above it makes the product zero and the
  // element leaves the list.
  EXPECT_EQ(alphaOf(inner.GetNode()), -1);
  EXPECT_FLOAT_EQ(alphaOf(sibling.GetNode()), 1.0f);
  panel.GetComponent<CanvasGroup>()->alpha = 1;
  panel.GetComponent<CanvasGroup>()->blocksRaycasts = false;  // drawn, just not hit
  // With the outer group back at 1, 0.5 * 0.8 = 0.4 remains.
  EXPECT_FLOAT_EQ(alphaOf(inner.GetNode()), 0.4f);
}

TEST_F(UiRaycast, DrawListIsInDrawOrderWithScreenCorners) {
  RectTransform& child = Box(front->GetNode(), "child", {0, 0}, {20, 20});
  Text& label = RectTransform::CreateChild(Root(), "label").GetNode().AddComponent<Text>();
  label.text = "LEVEL 1";
  auto items = Ui().DrawList(*canvas);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].graphic, back->GetNode().GetComponent<Graphic>());
  EXPECT_EQ(items[1].graphic, front->GetNode().GetComponent<Graphic>());
  // A child follows its parent directly and comes before the parent's next sibling, so the label
  // is last.
  EXPECT_EQ(items[2].graphic, child.GetNode().GetComponent<Graphic>());
  EXPECT_EQ(items[3].kind, Graphic::Kind::Text);
  EXPECT_EQ(items[3].text->text, "LEVEL 1");
  EXPECT_FLOAT_EQ(items[1].unitScale, 0.5f);
  // front: 200 units wide at the window centre, half a pixel per unit.
  EXPECT_FLOAT_EQ(items[1].corners[0].x, 270 - 50);
  // Corner 0 is the bottom-left. Window y grows downwards, so the bottom edge is at 480 + 50, not
  // 480 - 50.
  EXPECT_FLOAT_EQ(items[1].corners[0].y, 480 + 50);
}

// ---------------------------------------------------------------- buttons

class UiButton : public UiRaycast {
 protected:
  Button* button = nullptr;
  int clicks = 0;
  void SetUp() override {
    // Must run first, because the button is added to the front node created there.
    UiRaycast::SetUp();
    button = &front->GetNode().AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
};

TEST_F(UiButton, DownAndUpOnItClicksOnce) {
  Press({10, 10});
  // The press alone must not count; the click comes with the release.
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->IsPressed());
  Drag({20, -30});  // still on it
  Release({20, -30});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(UiButton, DragOffBeforeReleaseDoesNotClick) {
  Press({0, 0});
  Drag({400, 0});
  Release({400, 0});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsPressed());
  // Pressed elsewhere and released on it: no click either.
  Press({400, 0});
  // The press landed on back, so the button never became the pressed one and this release means
  // nothing to it.
  Release({0, 0});
  EXPECT_EQ(clicks, 0);
  // Pressed on it and released on another button: neither clicks.
  RectTransform& other = Box(Root(), "other", {300, 300}, {100, 100});
  int otherClicks = 0;
  other.GetNode().AddComponent<Button>().onClick.AddListener([&] { ++otherClicks; });
  Press({0, 0});
  Release({300, 300});
  // Neither counter ever goes down, so a zero sum means that both are zero.
  EXPECT_EQ(clicks + otherClicks, 0);
}

TEST_F(UiButton, NotInteractableOrLockedGroupDoesNotClick) {
  button->interactable = false;
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(clicks, 0);
  button->interactable = true;
  back->GetNode().AddComponent<CanvasGroup>();
  Node& panel = world.CreateNode("panel", &Root());
  panel.AddComponent<RectTransform>().Stretch();
  // The button's own flag is true again, so only this ancestor group can stop the click.
  panel.AddComponent<CanvasGroup>().interactable = false;
  // Keeps the local pose; under the stretched panel the button is still at the centre, where the
  // presses land.
  front->GetNode().SetParent(&panel, false);
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(clicks, 0);
  panel.GetComponent<CanvasGroup>()->interactable = true;
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiButton, ListenerMayDestroyTheButtonAndTwoFingersAreApart) {
  RectTransform& other = Box(Root(), "other", {300, 300}, {100, 100});
  int otherClicks = 0;
  other.GetNode().AddComponent<Button>().onClick.AddListener([&] { ++otherClicks; });
  // Added after the counting listener, so the click is counted and the node is destroyed from
  // inside its own click.
  button->onClick.AddListener([this] { front->GetNode().Destroy(); });
  // Fed directly instead of through Press and Release, so no frame runs between events and both
  // fingers are down at once. The ids keep the presses apart: finger 2 must still click after
  // finger 1's button is destroyed.
  world.GetInput().Pointer(PointerPhase::Down, 1, Px({0, 0}));
  world.GetInput().Pointer(PointerPhase::Down, 2, Px({300, 300}));
  world.GetInput().Pointer(PointerPhase::Up, 1, Px({0, 0}));
  world.GetInput().Pointer(PointerPhase::Up, 2, Px({300, 300}));
  runner.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(otherClicks, 1);
  runner.Frame();
  EXPECT_EQ(At({0, 0}), HitGraphic(back->GetNode()));
}

TEST_F(UiButton, PressedScaleShrinksWhileHeldOnly) {
  button->pressedScale = 0.9f;
  Press({0, 0});
  EXPECT_FLOAT_EQ(front->GetNode().LocalScale().x, 0.9f);
  // Released 300 units out, well off the button: the scale must return even when there is no
  // click.
  Release({300, 0});
  EXPECT_FLOAT_EQ(front->GetNode().LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace engine::test
