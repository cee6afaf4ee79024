// Long numbers on the HUD at 540 x 960: every label stays inside its own box
// (shrinking as needed) instead of covering the icon beside it, reaching the
// restart button or being cut at the screen's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/app/PictureKit.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::SavedData;

namespace {

constexpr int kW = 540, kH = 960;

engine::Bitmap Shoot(GameWorld& g) {
  const auto rt = nursery_test::DrawMainCamera(g, kW, kH);
  return rt ? rt->GetBitmap() : engine::Bitmap();
}

// The labels showing a number of at least seven digits.
std::vector<engine::Text*> LongNumberLabels(engine::Node& n, std::vector<engine::Text*> out = {}) {
  if (!n.ActiveInHierarchy()) return out;
  if (auto* t = n.GetComponent<engine::Text>())
    if (std::count_if(t->text.begin(), t->text.end(), ::isdigit) >= 7) out.push_back(t);
  for (engine::Node* c : n.Children()) out = LongNumberLabels(*c, std::move(out));
  return out;
}

struct Box {
  int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
};

// Where two pictures differ.
Box Changed(const engine::Bitmap& a, const engine::Bitmap& b) {
  Box box;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto p = a.At(x, y), q = b.At(x, y);
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(int(p[c]) - int(q[c]));
      if (d < 24) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x);
      box.y1 = std::max(box.y1, y);
    }
  return box;
}

void ExpectEachLabelInsideItsBox(GameWorld& g, const char* picture) {
  g.World().GetUi().Layout();
  const engine::Bitmap full = Shoot(g);
  if (full.IsEmpty()) GTEST_SKIP() << "no GL context here";
  EXPECT_TRUE(nursery_test::SavePicture(full, picture));
  std::vector<engine::Text*> labels;
  for (engine::Node* r : g.World().Roots()) labels = LongNumberLabels(*r, std::move(labels));
  ASSERT_FALSE(labels.empty());
  for (engine::Text* t : labels) {
    SCOPED_TRACE(t->GetNode().Name() + " \"" + t->text + "\"");
    const std::string text = t->text;
    t->text.clear();
    const Box drawn = Changed(full, Shoot(g));
    t->text = text;
    ASSERT_FALSE(drawn.Empty());
    const auto c = t->GetNode().GetComponent<engine::RectTransform>()->ScreenCorners();
    const float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    // The outline and the shadow may reach a few pixels past the box.
    EXPECT_GE(drawn.x0, left - 4);
    EXPECT_LE(drawn.x1, right + 4);
    EXPECT_GE(drawn.x0, 0);
    EXPECT_LT(drawn.x1, kW - 1);
  }
}

TEST(HudNumbersPictures, LongNumbersStayInsideTheirBoxes) {
  {
    // The start screen: the level and the money of a long-played store.
    GameWorld g(
        GameWorldOptions().WithStore(SavedData({{"level", 2147483647}, {"money", 1001000}})));
    g.World().GetInput().SetWindowSize({kW, kH});
    g.RunFor(0.5);
    ExpectEachLabelInsideItsBox(g, "hud-numbers-start.png");
  }
  {
    // The running game with the widest wallet there is.
    GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 2147483647}})));
    g.World().GetInput().SetWindowSize({kW, kH});
    g.RunFor(0.3);
    g.Steer({0, 1});
    g.RunFor(0.5);
    g.Release();
    g.RunFor(0.8);
    ExpectEachLabelInsideItsBox(g, "hud-numbers-running.png");
  }
}

}  // namespace
