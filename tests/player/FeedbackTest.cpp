// The small looks that answer the player, on the real scene: the "FULL" sign
// over a full stack, the bob of banknotes lying on the payment area (the model
// moves, the pickup volume does not), and the sparkle burst where a site is
// built or an upgrade bought, gone again in a moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/Money.h"
#include "platform/ui/UiTweens.h"
#include "player/FullSign.h"
#include "player/PlayerManager.h"
#include "shell/Sparkle.h"
#include "tests/economy/EconomyTestKit.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Walking.h"

using engine::Node;
using engine::Vec3;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::kOffPads;
using nursery_test::NeedChild;
using nursery_test::PadOf;
using nursery_test::SavedData;
using nursery_test::WalkTo;

namespace {

FullSign& Sign(GameWorld& g) {
  return NeedOn<FullSign>(g, "FullSign");
}

size_t Sparkles(GameWorld& g) {
  size_t n = 0;
  for (Node* root : g.World().Roots())
    if (root->Name() == "Sparkle" && !root->IsDestroyed()) ++n;
  return n;
}

TEST(FullSign, ShowsOverTheTopItemOnlyWhileTheStackIsAtCapacity) {
  GameWorld g;
  g.Frames(2);
  PlayerManager& pm = *g.Player();
  EXPECT_FALSE(Sign(g).Shown());
  ASSERT_TRUE(WalkTo(g, PadOf(g, "MilkMachine")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity() - 1; }, 30));
  g.Frame();
  EXPECT_FALSE(Sign(g).Shown()) << "one short of full";
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount == pm.StackCapacity(); }, 5));
  g.RunFor(0.5);  // the last item slides into place
  ASSERT_TRUE(Sign(g).Shown());
  // Off the pad, away from the machine's bar, which it keeps off.
  ASSERT_TRUE(WalkTo(g, kOffPads));
  g.RunFor(0.5);
  ASSERT_TRUE(Sign(g).Shown());
  const Node& sign = *Sign(g).GetNode().Child(0);
  const Node& top = *pm.stackPoint->Child(pm.stackPoint->ChildCount() - 1);
  // 0.55 straight above the top item.
  EXPECT_LT(glm::distance(sign.Position(), top.Position() + Vec3(0, 0.55f, 0)), 1e-4f);

  // One thrown away: no longer full, the sign goes.
  ASSERT_TRUE(WalkTo(g, Vec3(9, 0, -0.8f)));
  ASSERT_TRUE(WalkTo(g, PadOf(g, "WasteBin")));
  ASSERT_TRUE(g.RunUntil([&] { return pm.stackedAmount < pm.StackCapacity(); }, 2));
  g.Frame();
  EXPECT_FALSE(Sign(g).Shown());
}

TEST(BanknoteBob, TheModelBobsWhileTheBanknoteAndItsVolumeLieStill) {
  GameWorld g;
  g.Frames(2);
  g.PutCharacter({0, 0, 0});
  Money* m = economy_test::Throw(g, economy_test::Checkout(g));
  ASSERT_NE(m, nullptr);
  Node& note = m->GetNode();
  Node& model = *note.FindChild("Model");
  g.RunFor(0.5);  // landed
  const Vec3 lying = note.Position();
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 120; ++i) {
    g.Frame();
    ASSERT_EQ(note.Position(), lying);
    const float y = model.Position().y - lying.y;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  EXPECT_GT(high - low, 0.03f) << "a bob to be seen";
  EXPECT_LE(high, 0.1f) << "and a subtle one";
  EXPECT_GE(low, -1e-4f) << "never into the floor";

  // Picked up, the model is back at its place while it flies to the wallet.
  g.PutCharacter(lying);
  g.Frames(2);
  ASSERT_TRUE(m->IsCollected());
  EXPECT_EQ(model.LocalPosition(), Vec3(0));
  g.RunFor(0.5);
  EXPECT_EQ(g.Player()->money, 1);
}

TEST(Sparkle, ABuiltSiteBurstsOnceAndTheBurstIsGoneWithinItsTime) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 10}})));
  g.Frames(2);
  g.PutCharacter(NeedNode(g, "site-seats-b").Position());
  ASSERT_TRUE(g.RunUntil([&] { return Sparkles(g) > 0; }, 5));
  EXPECT_EQ(Sparkles(g), 1u);
  g.RunFor(VrellTemplate::Sparkle::kSeconds + 0.1);
  EXPECT_EQ(Sparkles(g), 0u);
}

TEST(Sparkle, AMadePurchaseBurstsAndPopsTheBarARefusedOneDoesNothing) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 25}})));
  g.Frames(2);
  g.PutCharacter({-9, 0, 2});
  g.RunFor(0.6);
  Node& buy = NeedChild(NeedNode(g, "StackAmount"), "BuyButton");
  Node& bar = NeedChild(NeedNode(g, "StackAmount"), "Bar");
  g.Click(buy);
  g.Frame();
  EXPECT_EQ(Sparkles(g), 1u);
  EXPECT_GT(bar.LocalScale().x, 1.01f) << "popping";
  g.RunFor(0.7);
  EXPECT_EQ(Sparkles(g), 0u);
  EXPECT_NEAR(bar.LocalScale().x, 1, 1e-4f);
  // Broke now: the press is refused, with nothing to see.
  g.Click(buy);
  g.Frame();
  EXPECT_EQ(Sparkles(g), 0u);
  EXPECT_NEAR(bar.LocalScale().x, 1, 1e-4f);
}

}  // namespace
