// The carried items' cycles on the real scene, frame by frame, each checked
// against one table of its figures: an item's hand-over at the oven and its
// slide and turn into the stack with the machine's bar, a seat's feeding
// steps (the fed item's arced flight and shrink, the gap closing and the
// turn to rest, a feed while the item still slides) and the waste bin
// throwing the stack away top first.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "nursery/BabySeat.h"
#include "platform/ui/Image.h"
#include "player/Cookie.h"
#include "player/Milk.h"
#include "player/PlayerManager.h"
#include "player/WasteBin.h"
#include "supplies/SupplyMachine.h"
#include "tests/support/GameWorld.h"
#include "tests/support/Need.h"
#include "tests/support/Timeline.h"
#include "tests/support/Walking.h"

using engine::Quat;
using engine::Vec3;
using nursery_test::CollectInOrder;
using nursery_test::GameWorld;
using nursery_test::kFrame;
using nursery_test::NeedOn;
using nursery_test::PadOf;
using nursery_test::Track;

namespace {

float Angle(const Quat& a, const Quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}
Quat Rest(const engine::Node& item) {
  return engine::QuatFromEuler(item.CompareTag("Milk") ? Vec3(0, 0, 0) : Vec3(0, -35, 90));
}

// An item leaving the stack: from p through the point 0.3 above the
// midpoint to its target, in straight segments at an even pace.
Vec3 ArcAt(const Vec3& p, const Vec3& target, float f) {
  const Vec3 m = (p + target) * 0.5f + Vec3(0, 0.3f, 0);
  const float a = glm::distance(p, m), b = glm::distance(m, target);
  const float s = std::clamp(f, 0.0f, 1.0f) * (a + b);
  return s <= a ? p + (m - p) * (s / a) : m + (target - m) * ((s - a) / b);
}

// One item, sampled every frame while it exists.
struct Watched {
  engine::Handle<engine::Node> node;
  Track<Vec3> world, local;
  Track<float> scale, toRest;  // world size; angle to its rest in the stack
  Track<Quat> turn;            // world rotation
  double gone = -1;

  void Sample(double t) {
    if (!node) {
      if (gone < 0) gone = t;
      return;
    }
    world.Add(t, node->Position());
    local.Add(t, node->LocalPosition());
    scale.Add(t, node->LossyScale().x);
    toRest.Add(t, Angle(node->LocalRotation(), Rest(*node)));
    turn.Add(t, node->Rotation());
  }
};

// The flight table of an item that left the stack at `origin` (the time of
// the last frame before its flight's first step) from `p` for `target`.
void ExpectFlight(const std::string& what, const Watched& w, double origin, const Vec3& p,
                  const Vec3& target, const Quat& rotationAtStart) {
  SCOPED_TRACE(what);
  const double arrived =
      w.world.FirstWhen([&](const Vec3& v) { return glm::distance(v, target) < 1e-4f; }, origin);
  // 0.35 s to the target, through the arc's middle at an even pace.
  EXPECT_NEAR(arrived - origin, 0.35, kFrame * 1.01);
  const auto& [tm, mid] = w.world.Near(origin + 0.175);
  EXPECT_LT(glm::distance(mid, ArcAt(p, target, float((tm - origin) / 0.35))), 4e-3f)
      << "middle at " << mid.x << ", " << mid.y << ", " << mid.z;
  const auto& [tq, quarter] = w.world.Near(origin + 0.0875);
  EXPECT_LT(glm::distance(quarter, ArcAt(p, target, float((tq - origin) / 0.35))), 4e-3f);
  // It does not turn on the way, nor while it shrinks.
  for (const auto& [t, q] : w.turn.Samples())
    if (t > origin) {
      EXPECT_LT(Angle(q, rotationAtStart), 0.1f) << "at " << t - origin;
    }
  // Then down to nothing in 0.2 s, straight, and gone.
  const float full = w.scale.At(arrived);
  const auto& [ts, s] = w.scale.Near(arrived + 0.1);
  EXPECT_NEAR(s / full, 1 - (ts - arrived) / 0.2, 0.01);
  EXPECT_NEAR(w.gone - origin, 0.55, kFrame * 1.01);
}

class ItemTimeline : public testing::Test {
 protected:
  void SetUp() override { g.Frames(2); }
  PlayerManager& P() { return *g.Player(); }
  engine::Node& Stack() { return *P().stackPoint; }
  SupplyMachine& Oven() { return NeedOn<SupplyMachine>(g, "CookieMachine"); }
  Vec3 Food() { return NeedOn<BabySeat>(g, "Seat-2").foodPoint->Position(); }

  // One frame: every item that has joined is watched from the frame it joins.
  void Frame() {
    g.Frame();
    for (engine::Node* n : Stack().Children())
      if (std::none_of(items.begin(), items.end(), [n](const Watched& w) { return w.node == n; })) {
        items.emplace_back();
        items.back().node = n->GetHandle();
        joined.push_back(g.Time());
      }
    for (Watched& w : items) w.Sample(g.Time());
    bar.Add(g.Time(), Oven().collectSlider->fillAmount);
  }
  void RunFor(double seconds) {
    const double end = g.Time() + seconds - 1e-9;
    while (g.Time() < end) Frame();
  }
  void RunUntilStacked(int32_t n) {
    for (int i = 0; i < 600 && P().stackedAmount < n; ++i) Frame();
    ASSERT_EQ(P().stackedAmount, n);
  }
  // The watch of a carried item (asked while it lives; the watch outlives it).
  const Watched& Of(engine::Node& n) {
    auto it = std::find_if(items.begin(), items.end(),
                           [&n](const Watched& w) { return w.node == n.GetHandle(); });
    if (it == items.end()) throw nursery_test::MissingPiece("no watch of " + n.Name());
    return *it;
  }

  GameWorld g;
  std::deque<Watched> items;   // stable while more join
  std::vector<double> joined;  // frame of each item's joining, in order
  Track<float> bar;            // the oven's progress bar
};

// Standing on the oven's pad: an item every 0.9 s, from the front slots on,
// each sliding from where the oven showed it into its slot at the joining
// spacing in 0.25 s and turning to rest in 0.5 s, both at an even pace and at
// its own size all along; the bar fills at an even pace over each interval.
TEST_F(ItemTimeline, HandOverSlideAndTurnIntoTheStackWithTheBar) {
  std::vector<Vec3> shelf;
  for (int i = 0; i < 3; ++i) shelf.push_back(Oven().Slots()->Child(i)->Position());
  g.PutCharacter(PadOf(g, "CookieMachine"));
  RunUntilStacked(3);
  RunFor(0.6);
  const Vec3 stackAt = Stack().Position();
  const Quat stackTurn = Stack().Rotation();

  // The oven's steps: where the bar starts again from empty.
  std::vector<double> steps;
  for (const auto& [t, f] : bar.Samples())
    if (f < bar.At(t - kFrame) || (steps.empty() && f > 0)) steps.push_back(t);
  ASSERT_GE(steps.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Watched& w = items[k];
    // Every 0.9 s; the item joins in the step's frame, or in the next when
    // the step ran after that frame's first-enabled calls.
    const double step = steps[k] - kFrame;
    EXPECT_NEAR(step - (steps[0] - kFrame), 0.9 * k, kFrame * 0.51);
    EXPECT_GE(joined[k], steps[k] - 1e-6);
    EXPECT_LE(joined[k], steps[k] + kFrame * 1.01);
    const double o = joined[k] - kFrame;
    // From the slot's place (keeping its world pose) to slot k of the stack.
    const Vec3 from = Stack().InverseTransformPoint(shelf[k]);
    const Vec3 slot = float(k) * Vec3(-0.0773f, 0.0025f, -0.0518f);
    for (double at : {0.0625, 0.125, 0.1875}) {
      const auto& [t, v] = w.local.Near(o + at);
      EXPECT_LT(glm::distance(v, glm::mix(from, slot, float((t - o) / 0.25))), 1e-3f) << at;
    }
    EXPECT_LT(glm::distance(w.local.At(o + 0.25 + kFrame), slot), 1e-5f);
    // From the template's own rotation to rest, turning at an even pace.
    const float turn = Angle(glm::inverse(stackTurn), Rest(*w.node));
    ASSERT_GT(turn, 10);
    for (double at : {0.125, 0.25, 0.375}) {
      const auto& [t, a] = w.toRest.Near(o + at);
      EXPECT_NEAR(a, turn * (1 - (t - o) / 0.5), 0.3f) << at;
    }
    EXPECT_LT(w.toRest.At(o + 0.5 + kFrame), 0.05f);
    // Its size never changes.
    for (const auto& [t, s] : w.scale.Samples()) EXPECT_NEAR(s, 1.0f, 1e-5f) << t - o;
    // The bar: from empty at the step to full one interval later.
    const auto& [tb, fill] = bar.Near(step + 0.45);
    EXPECT_NEAR(fill, (tb - step) / 0.9, 0.005) << "bar";
    if (k > 0) {
      EXPECT_GT(bar.At(step), 0.97f) << "bar before the step";
    }
  }
  // She stood still all along, so the stack is where it was.
  EXPECT_LT(glm::distance(Stack().Position(), stackAt), 1e-5f);
}

// Two bottles carried, a cookie just come from the oven: the seat's steps
// every 0.1 s take the last bottle (the middle of the stack) and close the
// gap; later a cookie fed while its slide still runs keeps to its own arc.
TEST_F(ItemTimeline, FeedingStepsFlyTheItemAndCloseTheGapAtTheirPace) {
  ASSERT_TRUE(CollectInOrder(g, {"milk", "milk"}));
  RunFor(0.6);
  g.PutCharacter(PadOf(g, "CookieMachine"));
  RunUntilStacked(3);
  const double cookieJoined = g.Time();
  RunFor(0.1);

  // First step, 0.1 s after the cookie joined, while it still turns.
  engine::Node& milk = P().collectedMilks.back()->GetNode();
  engine::Node& cookie = *Stack().Child(2);
  ASSERT_EQ(milk.SiblingIndex(), 1);
  const double s1 = g.Time();
  const Vec3 p1 = milk.Position();
  const Quat q1 = milk.Rotation();
  const Vec3 cookieFrom = cookie.LocalPosition();
  const float cookieTurn = Angle(cookie.LocalRotation(), Rest(cookie));
  ASSERT_GT(cookieTurn, 10);
  const Watched& fed = Of(milk);
  milk.GetComponent<Milk>()->Feed(Food());
  P().RearrangeStacks();
  RunFor(0.7);
  ExpectFlight("fed bottle", fed, s1, p1, Food(), q1);
  // The gap closes: the cookie slides to slot 1 at the narrow spacing in
  // 0.25 s and finishes its turn to rest in 0.5 s, both at an even pace; the
  // bottom bottle stays in slot 0.
  const Watched& c = Of(cookie);
  const Vec3 packed = Vec3(-0.06f, 0.002f, -0.04f);
  for (double at : {0.0625, 0.125, 0.1875}) {
    const auto& [t, v] = c.local.Near(s1 + at);
    EXPECT_LT(glm::distance(v, glm::mix(cookieFrom, packed, float((t - s1) / 0.25))), 1e-3f) << at;
  }
  EXPECT_LT(glm::distance(c.local.At(s1 + 0.25 + kFrame), packed), 1e-5f);
  for (double at : {0.125, 0.25, 0.375}) {
    const auto& [t, a] = c.toRest.Near(s1 + at);
    EXPECT_NEAR(a, cookieTurn * (1 - (t - s1) / 0.5), 0.3f) << at;
  }
  EXPECT_LT(c.toRest.At(s1 + 0.5 + kFrame), 0.05f);
  for (const auto& [t, v] : Of(*Stack().Child(0)).local.Samples())
    EXPECT_LT(glm::length(v), 1e-6f) << t;

  // The next cookie joins 0.9 s after the first; a step 0.1 s later only
  // rearranges, the one after feeds it while that slide still runs.
  while (joined.size() < 4) Frame();
  EXPECT_NEAR(joined[3] - cookieJoined, 0.9, kFrame * 1.01);
  RunFor(0.1);
  P().RearrangeStacks();
  RunFor(0.1);
  engine::Node& late = P().collectedCookies.back()->GetNode();
  ASSERT_EQ(late.SiblingIndex(), 2);
  const double s3 = g.Time();
  const Vec3 p3 = late.Position();
  const Quat q3 = late.Rotation();
  const Watched& lateWatch = Of(late);
  late.GetComponent<Cookie>()->Feed(Food());
  P().RearrangeStacks();
  RunFor(0.7);
  ExpectFlight("cookie fed mid-slide", lateWatch, s3, p3, Food(), q3);
}

// Milk, milk, cookie into the bin: the cookie (the top) leaves at once, the
// bottles after 0.2 and 0.4 s, each on its arc to the trash point.
TEST_F(ItemTimeline, TheBinThrowsTopFirstEveryFifthOfASecondEachOnItsArc) {
  ASSERT_TRUE(CollectInOrder(g, {"milk", "milk", "cookie"}));
  RunFor(0.6);
  const std::vector<engine::Node*> carried = Stack().Children();
  ASSERT_EQ(carried.size(), 3u);
  std::vector<const Watched*> watch;
  for (engine::Node* n : carried) watch.push_back(&Of(*n));
  ASSERT_TRUE(carried[0]->GetComponent<Milk>() && carried[1]->GetComponent<Milk>());
  ASSERT_TRUE(carried[2]->GetComponent<Cookie>());
  const Vec3 trash = NeedOn<WasteBin>(g, "WasteBin").trashPoint->Position();
  g.PutCharacter(PadOf(g, "WasteBin"));
  // When and where each throw's item was last seen on the stack.
  std::vector<double> lastOn(3, -1);
  std::vector<Vec3> from(3);
  std::vector<Quat> turned(3);
  for (int i = 0; i < 90; ++i) {
    for (size_t k = 0; k < 3; ++k)
      if (engine::Node* n = watch[2 - k]->node.Get(); n && n->Parent() == &Stack()) {
        lastOn[k] = g.Time();
        from[k] = n->Position();
        turned[k] = n->Rotation();
      }
    Frame();
  }
  EXPECT_EQ(P().stackedAmount, 0);
  EXPECT_TRUE(P().collectedMilks.empty());
  EXPECT_TRUE(P().collectedCookies.empty());
  // Throw k takes the item k from the top.
  for (size_t k = 0; k < 3; ++k) {
    const size_t i = 2 - k;
    EXPECT_NEAR(lastOn[k] - lastOn[0], 0.2 * k, kFrame * 0.51) << k;
    ExpectFlight("throw " + std::to_string(k), *watch[i], lastOn[k], from[k], trash, turned[k]);
  }
}

}  // namespace
