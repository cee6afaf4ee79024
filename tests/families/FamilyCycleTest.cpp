// One mother-and-kid family through its whole cycle on the real scene, in
// simulated time: walked in, let go, played, ate, fetched, paid two banknotes
// with happy faces at the checkout, walked out, rested and brought back; and
// the mother's tagged volumes acting only on the leg they belong to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/tween/Tweens.h"
#include "shell/GameManager.h"
#include "tests/families/FamiliesTestKit.h"
#include "tests/support/Need.h"

using namespace families_test;

namespace {

constexpr double kFrame = 1.0 / 60;

TEST(FamilyCycle, AWholeVisitEndsInTwoBanknotesAndStartsAgainAfterARest) {
  GameWorld g(WithPlaygroundA(7));
  g.Frame();
  Playground& pg = PlaygroundA(g);
  PlayerManager& pm = *g.Player();
  Mother& mother = *pg.mothers[0];
  Kid& kid = *mother.kid;
  engine::Node& m = mother.GetNode();

  // Walked in: 7 s to the nursery entrance, then 3 s to near the playground entrance.
  ASSERT_TRUE(g.RunUntil(
      [&] { return glm::length(m.Position() - pm.motherSpawnPoint->Position()) < 1e-3f; }, 8));
  EXPECT_NEAR(g.Time(), 7, 2 * kFrame);
  EXPECT_EQ(kid.GetNode().Parent(), &m);
  ASSERT_TRUE(g.RunUntil([&] { return kid.GetNode().Parent() == nullptr; }, 3.5));
  EXPECT_NEAR(g.Time(), 10, 0.1);
  const engine::Vec3 gate = pg.entrancePoint->Position();
  EXPECT_LE(std::abs(m.Position().x - gate.x), 0.8f + 1e-3f);
  EXPECT_LE(std::abs(m.Position().z - gate.z), 0.8f + 1e-3f);
  EXPECT_TRUE(kid.isKidEatingOrPlaying);
  EXPECT_FALSE(mother.isKidWithMother);

  // She waves, then walks out on her own and waits far away.
  g.RunFor(2 + kFrame);
  EXPECT_EQ(mother.target.Get(), pm.motherSpawnPoint.Get());
  ASSERT_TRUE(g.RunUntil([&] { return mother.target.Get() == pm.motherMainSpawnPoint.Get(); }, 30));

  // The kid plays, eats, and sends for her; she comes to the cafeteria door.
  ASSERT_TRUE(g.RunUntil([&] { return SeatOf(g, kid) >= 0; }, 120));
  ASSERT_TRUE(g.RunUntil([&] { return mother.target.Get() == nullptr; }, 15));
  ASSERT_TRUE(g.RunUntil([&] { return !kid.isKidEatingOrPlaying; }, 10));
  const engine::Vec3 door = pm.cafeteriaPoint->Position();
  EXPECT_LE(std::abs(m.Position().x - door.x), 0.5f + 1e-3f);
  EXPECT_LE(std::abs(m.Position().z - door.z), 0.5f + 1e-3f);

  // The kid walks to her side at 2.5 units a second, and she takes it along.
  const double calledAt = g.Time();
  const float distance = glm::length(mother.kidPoint->Position() - kid.GetNode().Position());
  ASSERT_TRUE(g.RunUntil([&] { return kid.GetNode().Parent() == &m; }, 20));
  EXPECT_NEAR(g.Time() - calledAt, distance * 0.4, 2 * kFrame);
  EXPECT_TRUE(mother.isKidWithMother);
  EXPECT_EQ(SeatOf(g, kid), -1);  // the seat is free again
  EXPECT_EQ(mother.target.Get(), pm.checkOutPoint.Get());

  // At the checkout: two banknotes and a happy face in every slot, gone 3 s later.
  EXPECT_TRUE(Banknotes(g).empty());
  ASSERT_TRUE(g.RunUntil([&] { return !Banknotes(g).empty(); }, 30));
  EXPECT_EQ(Banknotes(g).size(), 2u);
  EXPECT_EQ(mother.target.Get(), pm.motherSpawnPoint.Get());
  for (engine::Node* slot : mother.emojiSlots->Children()) {
    ASSERT_EQ(slot->ChildCount(), 1u);
    EXPECT_EQ(slot->Child(0)->Name().rfind("emojis/happy-", 0) == 0 ||
                  slot->Child(0)->Name().find("happy") != std::string::npos,
              true)
        << slot->Child(0)->Name();
  }
  g.RunFor(3 + 2 * kFrame);
  for (engine::Node* slot : mother.emojiSlots->Children()) EXPECT_EQ(slot->ChildCount(), 0u);
  // Both lie on the payment area.
  const engine::Vec3 pay = pm.paymentPoint->Position();
  for (Money* note : Banknotes(g))
    EXPECT_LT(glm::length(Flat(note->GetNode().Position() - pay)), 2.0f)
        << note->GetNode().Position().x << " " << note->GetNode().Position().y << " "
        << note->GetNode().Position().z;

  // Out through the entrance to the gate, a rest of 5 to 8 s, and in again.
  ASSERT_TRUE(g.RunUntil([&] { return mother.target.Get() == nullptr; }, 40));
  const double restFrom = g.Time();
  const engine::Vec3 restAt = m.Position();
  ASSERT_TRUE(g.RunUntil([&] { return engine::Tweens::CountOn(m) > 0; }, 9));
  EXPECT_GE(g.Time() - restFrom, 5 - 2 * kFrame);
  EXPECT_LE(g.Time() - restFrom, 8 + 2 * kFrame);
  EXPECT_LT(glm::length(Flat(restAt - pm.motherMainSpawnPoint->Position())), 2.5f);
  EXPECT_EQ(kid.GetNode().Parent(), &m);
  EXPECT_EQ(Banknotes(g).size(), 2u);
  ASSERT_TRUE(g.RunUntil([&] { return kid.GetNode().Parent() == nullptr; }, 11));
  EXPECT_TRUE(kid.isKidEatingOrPlaying);
}

// A volume acts only for the leg it belongs to: passing through one while
// heading somewhere else changes nothing, and pays nothing.
TEST(FamilyCycle, AVolumeCrossedOnAnotherLegDoesNothing) {
  GameWorld g(WithPlaygroundA());
  g.Frame();
  Playground& pg = PlaygroundA(g);
  PlayerManager& pm = *g.Player();
  Mother& mother = *pg.mothers[0];
  engine::Node& m = mother.GetNode();
  // Walking out after letting the kid go: heading for the nursery entrance.
  ASSERT_TRUE(g.RunUntil([&] { return mother.target.Get() == pm.motherSpawnPoint.Get(); }, 14));

  m.SetPosition(pm.checkOutPoint->Position());
  g.RunFor(0.1);
  EXPECT_TRUE(Banknotes(g).empty());
  EXPECT_EQ(mother.target.Get(), pm.motherSpawnPoint.Get());

  // The kid still plays: the gate's volume schedules no next trip.
  mother.target = pm.motherMainSpawnPoint;
  m.SetPosition(pm.motherMainSpawnPoint->Position());
  g.RunFor(10);
  EXPECT_EQ(mother.target.Get(), pm.motherMainSpawnPoint.Get());
  EXPECT_EQ(engine::Tweens::CountOn(m), 0);
  EXPECT_TRUE(Banknotes(g).empty());

  // Heading for the checkout, the same volume makes her pay, once.
  mother.target = pm.checkOutPoint;
  m.SetPosition(pm.checkOutPoint->Position() + engine::Vec3(0, 0, -6));
  g.RunFor(0.1);
  m.SetPosition(pm.checkOutPoint->Position());
  ASSERT_TRUE(g.RunUntil([&] { return !Banknotes(g).empty(); }, 1));
  EXPECT_EQ(Banknotes(g).size(), 2u);
  EXPECT_EQ(mother.target.Get(), pm.motherSpawnPoint.Get());
}

}  // namespace

namespace {

// Long play with both playgrounds full: eight families share the eight seats.
// Every family keeps going round, several kids eat at once, no seat
// ever holds two kids, and nobody wanders off the play area.
TEST(FamilyCycle, EightFamiliesKeepGoingRoundForFifteenMinutes) {
  engine::MemoryStoreBackend::Data saved;
  saved["site-playground-a"] = saved["site-playground-b"] = 1;
  saved["playground-a"] = saved["playground-b"] = 4;
  GameWorld g(GameWorldOptions().WithStore(SavedData(saved)));
  g.Frame();
  std::vector<Playground*> playgrounds{&PlaygroundA(g), &NeedOn<Playground>(g, "PlaygroundB")};
  g.RunFor(8);
  std::vector<Kid*> kids;
  for (Playground* pg : playgrounds)
    for (int i = 0; i < 4; ++i) kids.push_back(KidOf(*pg, i));
  for (Kid* k : kids) ASSERT_NE(k, nullptr);

  std::vector<int> visits(kids.size(), 0);
  std::vector<bool> busy(kids.size(), false);
  int mostSeated = 0;
  for (int second = 0; second < 15 * 60; ++second) {
    for (int f = 0; f < 60; ++f) {
      g.Frame();
      for (size_t i = 0; i < kids.size(); ++i) {
        if (kids[i]->isKidEatingOrPlaying && !busy[i]) ++visits[i];
        busy[i] = kids[i]->isKidEatingOrPlaying;
      }
    }
    int seated = 0;
    for (int s = 0; s < 8; ++s) {
      const size_t here = SeatAnchor(g, s).ChildCount();
      ASSERT_LE(here, 1u) << "seat " << s;
      seated += static_cast<int>(here);
    }
    mostSeated = std::max(mostSeated, seated);
    for (Playground* pg : playgrounds)
      for (const auto& m : pg->mothers) {
        const engine::Vec3 p = m->GetNode().Position();
        ASSERT_TRUE(std::abs(p.x) < 20 && p.z > -10 && p.z < 50)
            << p.x << " " << p.z << " after " << second << " s, heading for "
            << (m->target ? m->target->Name() : std::string("nothing")) << ", kid busy "
            << m->kid->isKidEatingOrPlaying << ", tweens " << engine::Tweens::CountOn(m->GetNode())
            << ", slot " << m->playgroundIndex;
      }
  }
  for (size_t i = 0; i < kids.size(); ++i) EXPECT_GE(visits[i], 4) << "kid " << i;
  EXPECT_GE(mostSeated, 4);
}

}  // namespace

namespace {

// A restart in the middle of the families' day: the old mothers and kids go
// with the old scene, the playground spawns its pairs again, and they work.
TEST(FamilyCycle, ARestartBringsTheFamiliesBackFromTheGate) {
  const int32_t two = 2;
  GameWorld g(WithPlaygroundA(3, &two));
  g.RunFor(40);  // kids playing, mothers waiting far away
  VrellTemplate::GameManager::instance->RestartScene();
  g.Frame();
  g.Frame();
  auto count = [&] {
    int mothers = 0, kids = 0;
    for (engine::Node* r : g.World().Roots()) {
      mothers += static_cast<int>(r->GetComponentsInChildren<Mother>(true).size());
      kids += static_cast<int>(r->GetComponentsInChildren<Kid>(true).size());
    }
    return std::pair(mothers, kids);
  };
  Playground& pg = PlaygroundA(g);
  ASSERT_TRUE(g.RunUntil([&] { return SpawnedPairs(pg) == 2; }, 3));
  // Only the seat mothers and these two families are about.
  const auto [mothers, kids] = count();
  EXPECT_EQ(kids, 2);
  EXPECT_LE(mothers, 2 + 2);  // the two open seats have one each
  for (int i = 0; i < 2; ++i) {
    Kid& kid = *KidOf(pg, i);
    EXPECT_EQ(kid.GetNode().Parent(), &pg.mothers[i]->GetNode());
    ASSERT_TRUE(g.RunUntil([&] { return kid.isKidEatingOrPlaying; }, 15)) << "slot " << i;
  }
}

}  // namespace
