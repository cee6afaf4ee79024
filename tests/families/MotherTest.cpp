// The mother on her own: the "mother" template, her steering step, and the
// two trigger rows that move a mother without a baby on (the entrance sends
// her out, the checkout makes her pay), on the real scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "economy/Money.h"
#include "families/Mother.h"
#include "nursery/Baby.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"

using engine::Node;
using engine::Vec3;
using nursery_test::GameWorld;

namespace {

// Nodes spawned from the "emojis/..." templates under the given slots.
std::vector<std::string> EmojisIn(const Node& slots) {
  std::vector<std::string> names;
  for (Node* slot : slots.Children())
    for (Node* e : slot->Children())
      if (!e->IsDestroyed()) names.push_back(e->Name());
  return names;
}

// Banknotes thrown to the payment area (they lie on its floor container).
int CountBanknotes(PlayerManager& pm) {
  return static_cast<int>(pm.paymentPoint->Child(1)->GetComponentsInChildren<Money>().size());
}

struct MotherWorld {
  GameWorld g;
  PlayerManager* pm = nullptr;

  MotherWorld() {
    g.Frame();
    pm = g.Player();
  }
  // A mother spawned at `at`, facing +Z; without her baby unless `keepBaby`.
  Mother& Spawn(const Vec3& at, bool keepBaby = false) {
    Node* n = g.World().Instantiate("mother", at, engine::Quat(1, 0, 0, 0));
    Mother& m = *n->GetComponent<Mother>();
    if (!keepBaby) m.baby->GetNode().Destroy();
    g.Frame();
    return m;
  }
};

TEST(MotherTemplate, HasHerBabyPointsSlotsAndStateMachine) {
  MotherWorld w;
  Mother& m = w.Spawn(Vec3(0, 0, 40), true);
  ASSERT_TRUE(m.HasBaby());
  EXPECT_FALSE(m.HasKid());
  EXPECT_EQ(m.baby->mother.Get(), &m);
  EXPECT_TRUE(m.baby->GetNode().IsChildOf(*m.babyPoint));
  ASSERT_TRUE(m.kidPoint);
  ASSERT_TRUE(m.emojiSlots);
  EXPECT_EQ(m.emojiSlots->ChildCount(), 3u);
  // Above her head, the slots side by side.
  EXPECT_GT(m.emojiSlots->Position().y, 2.0f);
  ASSERT_NE(m.Anim(), nullptr);
  for (const char* t :
       {"LowerWalk", "LowerHold", "LowerIdle", "UpperWalk", "UpperHold", "UpperIdle", "Wave"}) {
    m.Anim()->SetTrigger(t);
    const std::string lower = m.Anim()->CurrentState("Lower");
    const std::string upper = m.Anim()->CurrentState("Upper");
    EXPECT_TRUE(lower == t || upper == t) << t << " selects no state";
  }
  // A destroyed baby counts as none, the same frame.
  m.baby->GetNode().Destroy();
  EXPECT_FALSE(m.HasBaby());
}

TEST(MotherTemplate, DressAndHairVaryFromSpawnToSpawn) {
  MotherWorld w;
  auto colour = [](Node& mother, const char* part) {
    const Node* n = mother.Find(part);
    const auto* r = n ? n->GetComponent<engine::MeshRenderer>() : nullptr;
    return r ? r->GetMaterial()->Color() : engine::Vec4(-1);
  };
  std::set<std::tuple<float, float, float>> dresses, hair;
  for (int i = 0; i < 12; ++i) {
    Node& m = w.Spawn(Vec3(i * 2.0f, 0, 40)).GetNode();
    const engine::Vec4 d = colour(m, "Model/Hips/Torso/Body");
    const engine::Vec4 h = colour(m, "Model/Hips/Torso/Head/Hair");
    ASSERT_GE(d.x, 0);
    ASSERT_GE(h.x, 0);
    dresses.insert({d.x, d.y, d.z});
    hair.insert({h.x, h.y, h.z});
  }
  EXPECT_GE(dresses.size(), 3u);
  EXPECT_GE(hair.size(), 3u);
}

TEST(MotherSteering, TurnsOnlyWithATargetAndWhileLooking) {
  struct Case {
    const char* name;
    bool target;
    bool looking;
    bool turns;
  };
  for (const Case& c :
       {Case{"no target", false, true, false}, Case{"not looking", true, false, false},
        Case{"target and looking", true, true, true}}) {
    MotherWorld w;
    Mother& m = w.Spawn(Vec3(0, 0, 40));
    Node& goal = w.g.World().CreateNode("Goal");
    goal.SetPosition({5, 0, 40});  // to her right
    if (c.target) m.target = goal.GetHandle();
    m.isLookingAt = c.looking;
    const Vec3 start = m.GetNode().Position();
    w.g.RunFor(2);
    const float yaw = m.GetNode().EulerAngles().y;
    if (c.turns)
      EXPECT_NEAR(yaw, 90, 1) << c.name;
    else
      EXPECT_NEAR(yaw, 0, 1e-3) << c.name;
    // Without a kid she never walks by herself.
    EXPECT_NEAR(glm::length(m.GetNode().Position() - start), 0, 1e-4) << c.name;
  }
}

TEST(MotherSteering, TurnsAboutTheVerticalOnlyAndEasesIn) {
  MotherWorld w;
  Mother& m = w.Spawn(Vec3(0, 0, 40));
  Node& goal = w.g.World().CreateNode("High");
  goal.SetPosition({-4, 3, 40});  // to her left and well above her
  m.target = goal.GetHandle();
  m.isLookingAt = true;
  w.g.Frame();
  // One frame turns her by a twelfth of the way (5 per second at 60 frames).
  const Vec3 e1 = m.GetNode().EulerAngles();
  EXPECT_NEAR(e1.x, 0, 1e-3);
  EXPECT_NEAR(e1.z, 0, 1e-3);
  const float firstStep = 360 - e1.y;
  EXPECT_GT(firstStep, 2);
  EXPECT_LT(firstStep, 15);
  w.g.RunFor(3);
  const Vec3 e = m.GetNode().EulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
  EXPECT_NEAR(e.y, 270, 1);
  // Standing right on her target leaves her as she is, with a sound rotation.
  goal.SetPosition(m.GetNode().Position());
  w.g.Frames(3);
  EXPECT_NEAR(m.GetNode().EulerAngles().y, 270, 1);
  EXPECT_FALSE(glm::any(glm::isnan(m.GetNode().Forward())));
}

// The rows of her trigger handler: which volume, whether she still has her
// baby, what she steers toward; what she steers toward after, and whether she paid.
TEST(MotherTriggers, MoveAMotherWithoutABabyOnAndPayAtTheCheckout) {
  enum class Point { None, Main, Spawn, Checkout };
  struct Case {
    const char* name;
    Point volume;  // where she is put
    bool baby;
    Point target;
    Point after;
    int banknotes;
  };
  const Case cases[] = {
      {"entrance, heading in", Point::Spawn, false, Point::Spawn, Point::Main, 0},
      {"entrance, other target", Point::Spawn, false, Point::Checkout, Point::Checkout, 0},
      {"entrance, no target", Point::Spawn, false, Point::None, Point::None, 0},
      {"entrance, with baby", Point::Spawn, true, Point::Spawn, Point::Spawn, 0},
      {"checkout, heading there", Point::Checkout, false, Point::Checkout, Point::Spawn, 2},
      {"checkout, passing by", Point::Checkout, false, Point::Spawn, Point::Spawn, 0},
      {"checkout, with baby", Point::Checkout, true, Point::Checkout, Point::Checkout, 0},
  };
  for (const Case& c : cases) {
    MotherWorld w;
    auto node = [&](Point p) -> Node* {
      switch (p) {
        case Point::Main:
          return w.pm->motherMainSpawnPoint.Get();
        case Point::Spawn:
          return w.pm->motherSpawnPoint.Get();
        case Point::Checkout:
          return w.pm->checkOutPoint.Get();
        default:
          return nullptr;
      }
    };
    // She waits well away from every volume, then steps into one.
    Mother& m = w.Spawn(Vec3(0, 0, 10), c.baby);
    m.target = node(c.target);
    const int before = CountBanknotes(*w.pm);
    m.GetNode().SetPosition(node(c.volume)->Position());
    w.g.Frames(3);
    EXPECT_EQ(m.target.Get(), node(c.after)) << c.name;
    EXPECT_EQ(CountBanknotes(*w.pm) - before, c.banknotes) << c.name;
    const size_t emojis = EmojisIn(*m.emojiSlots).size();
    EXPECT_EQ(emojis, c.banknotes > 0 ? 3u : 0u) << c.name;
  }
}

TEST(MotherPayment, OneHappyFacePerSlotGoneThreeSecondsLater) {
  MotherWorld w;
  Mother& m = w.Spawn(Vec3(0, 0, 10));
  m.target = w.pm->checkOutPoint;
  m.GetNode().SetPosition(w.pm->checkOutPoint->Position());
  w.g.Frames(2);
  const std::vector<std::string> faces = EmojisIn(*m.emojiSlots);
  ASSERT_EQ(faces.size(), 3u);
  for (const std::string& f : faces) {
    EXPECT_EQ(f.rfind("emojis/happy-", 0), 0u) << f;
    EXPECT_EQ(f.size(), std::string("emojis/happy-0").size()) << f;
  }
  // Each face sits in its slot.
  for (Node* slot : m.emojiSlots->Children())
    EXPECT_NEAR(glm::length(slot->Child(0)->Position() - slot->Position()), 0, 1e-4);
  w.g.RunFor(2.9);
  EXPECT_EQ(EmojisIn(*m.emojiSlots).size(), 3u);
  w.g.RunFor(0.2);
  EXPECT_TRUE(EmojisIn(*m.emojiSlots).empty());
}

}  // namespace
