// The waste bin on the real scene: walked into with a carried stack, it takes
// the top item every 0.2 s across both kinds, each flying into the bin and
// vanishing; leaving stops it while the items in the air still land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "player/Cookie.h"
#include "player/Milk.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Walking.h"

using engine::Vec3;
using nursery_test::CollectInOrder;
using nursery_test::GameWorld;
using nursery_test::NeedChild;
using nursery_test::PadOf;
using nursery_test::WalkTo;

namespace {

using Triggers = std::vector<std::string>;

// Short of the bin's volume, reached without crossing the oven's pad.
constexpr Vec3 kBeforeBin{9, 0, -0.8f};

struct Throw {
  engine::Handle<engine::Node> item;
  std::string name;  // "milk" or "cookie"
  double left = -1, arrived = -1, gone = -1;
};

class WasteBinTest : public testing::Test {
 protected:
  void SetUp() override { g.Frames(2); }
  PlayerManager& P() { return *g.Player(); }
  engine::Node& Stack() { return *P().stackPoint; }
  Vec3 Trash() { return NeedChild(NeedNode(g, "WasteBin"), "TrashPoint").Position(); }

  // One frame, noting what left the stack, reached the bin and vanished.
  void Watch() {
    std::vector<engine::Node*> before = Stack().Children();
    g.Frame();
    for (engine::Node* n : before)
      if (n->Parent() != &Stack())
        throws.push_back({n->GetHandle(), n->GetComponent<Milk>() ? "milk" : "cookie", g.Time()});
    for (Throw& t : throws) {
      if (t.gone < 0 && !t.item) t.gone = g.Time();
      if (t.arrived < 0 && t.item && glm::length(t.item->Position() - Trash()) < 1e-3f)
        t.arrived = g.Time();
    }
  }
  // Steers onto the bin's pad, watching every frame, and stops there.
  void WalkIntoBin() {
    const Vec3 pad = PadOf(g, "WasteBin");
    for (int i = 0; i < 600; ++i) {
      const Vec3 at = P().GetNode().Position();
      const engine::Vec2 d{pad.x - at.x, pad.z - at.z};
      if (glm::length(d) < 0.1f) break;
      g.Steer(glm::normalize(d));
      Watch();
    }
    g.Release();
  }

  GameWorld g;
  std::vector<Throw> throws;
};

TEST_F(WasteBinTest, TopFirstEveryFifthOfASecondAcrossKindsEachLandingThenVanishing) {
  ASSERT_TRUE(CollectInOrder(g, {"milk", "cookie", "milk"}));
  ASSERT_TRUE(WalkTo(g, kBeforeBin));
  P().anim->ClearReceivedTriggers();
  WalkIntoBin();
  for (int i = 0; i < 120; ++i) Watch();

  ASSERT_EQ(throws.size(), 3u);
  EXPECT_EQ(throws[0].name, "milk");
  EXPECT_EQ(throws[1].name, "cookie");
  EXPECT_EQ(throws[2].name, "milk");
  // Frame times: the first throw runs in the physics step she enters in,
  // whose clock may be up to a frame behind the frame's.
  const double frame = 1.0 / 60;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(throws[i].left - throws[0].left, 0.2 * i, frame * 1.01) << i;
    EXPECT_NEAR(throws[i].arrived - throws[i].left, 0.35, frame * 1.5) << i;
    EXPECT_NEAR(throws[i].gone - throws[i].left, 0.55, frame * 1.5) << i;
  }
  EXPECT_EQ(P().stackedAmount, 0);
  EXPECT_TRUE(P().collectedMilks.empty());
  EXPECT_TRUE(P().collectedCookies.empty());
  EXPECT_EQ(Stack().ChildCount(), 0u);
  // Only her starting and stopping spoke to the animator: she keeps holding,
  // empty-handed, until her running state changes.
  EXPECT_EQ(P().anim->ReceivedTriggers(),
            (Triggers{"LowerRun", "UpperHold", "LowerIdle", "UpperHold"}));
  EXPECT_EQ(P().anim->CurrentState("Upper"), "UpperHold");
  P().anim->ClearReceivedTriggers();
  ASSERT_TRUE(WalkTo(g, kBeforeBin));
  EXPECT_EQ(P().anim->ReceivedTriggers(),
            (Triggers{"LowerRun", "UpperRun", "LowerIdle", "UpperIdle"}));
}

TEST_F(WasteBinTest, LeavingStopsFurtherThrowsWhileThoseInTheAirLand) {
  ASSERT_TRUE(CollectInOrder(g, {"milk", "milk", "milk", "milk", "milk", "milk"}));
  ASSERT_TRUE(WalkTo(g, kBeforeBin));
  // Through the volume's corner and out again without stopping.
  const Vec3 pad = PadOf(g, "WasteBin");
  for (int i = 0; i < 600 && throws.empty(); ++i) {
    const Vec3 at = P().GetNode().Position();
    g.Steer(glm::normalize(engine::Vec2(pad.x - at.x, pad.z - at.z)));
    Watch();
  }
  ASSERT_EQ(throws.size(), 1u);
  const Vec3 away = P().GetNode().Position() + Vec3(0, 0, -2.5f);
  for (int i = 0; i < 600; ++i) {
    const Vec3 at = P().GetNode().Position();
    const engine::Vec2 d{away.x - at.x, away.z - at.z};
    if (glm::length(d) < 0.1f) break;
    g.Steer(glm::normalize(d));
    Watch();
  }
  g.Release();
  const size_t thrown = throws.size();
  ASSERT_LT(thrown, 6u);
  for (int i = 0; i < 120; ++i) Watch();
  EXPECT_EQ(throws.size(), thrown);
  EXPECT_EQ(P().stackedAmount, static_cast<int32_t>(6 - thrown));
  EXPECT_EQ(Stack().ChildCount(), 6 - thrown);
  EXPECT_EQ(P().collectedMilks.size(), 6 - thrown);
  for (const Throw& t : throws) {
    EXPECT_GT(t.arrived, 0);
    EXPECT_GT(t.gone, 0);
  }
}

TEST_F(WasteBinTest, AnEmptyStackEntersAndLeavesWithNothingChanged) {
  ASSERT_TRUE(WalkTo(g, kBeforeBin));
  const size_t roots = g.World().Roots().size();
  WalkIntoBin();
  for (int i = 0; i < 90; ++i) Watch();
  EXPECT_TRUE(throws.empty());
  EXPECT_EQ(P().stackedAmount, 0);
  EXPECT_EQ(g.World().Roots().size(), roots);
  // Carrying again later, away from the bin, nothing is thrown.
  ASSERT_TRUE(WalkTo(g, kBeforeBin));
  ASSERT_TRUE(CollectInOrder(g, {"cookie"}));
  g.RunFor(1);
  EXPECT_EQ(P().stackedAmount, 1);
}

}  // namespace
