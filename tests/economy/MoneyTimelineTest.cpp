// Banknotes and building sites as a player watches them, frame by frame: a
// thrown banknote's growth, arc and turn onto its spot, its shrink into the
// nanny and the "+1" that rises; a site paid at its pace, each banknote's
// arc into the pad, the building growing in and the pad shrinking away; an
// upgrade's piece growing in and the last upgrade site shrinking away; all
// against the figures of the economy's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/MoneyProduceUI.h"
#include "families/Playground.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text3D.h"
#include "tests/economy/EconomyTestKit.h"
#include "tests/support/PoseTrack.h"

using namespace economy_test;
using engine::Node;
using engine::Vec3;
using nursery_test::AngleBetween;
using nursery_test::Changes;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::kFrame;
using nursery_test::kInBackAtHalf;
using nursery_test::kOutBackAtHalf;
using nursery_test::kOutCubicAtHalf;
using nursery_test::kWhen;
using nursery_test::Motion;
using nursery_test::Pose;
using nursery_test::PoseTrack;
using nursery_test::SavedData;
using nursery_test::V;

namespace {

// The figures of the rules: a banknote's full size, where the nanny's
// banknotes leave from and where collected ones go (above her), where a
// payer's leave from (above her), how they are turned; the "+1"'s height.
constexpr Vec3 kFull{0.2f, 0.2f, 0.4f}, kAboveNanny{0, 0.35f, 0}, kAbovePayer{0, 0.5f, 0};
constexpr Vec3 kFlat{270, 0, 0};
constexpr float kLabelRisesTo = 1.5f;

Vec3 Flat(const Vec3& v) {
  return {v.x, 0, v.z};
}

// The height of a flight from `a` to `b` as it passes over the point half
// way between them on the floor, read between the two frames around it.
float HeightHalfWay(const PoseTrack& track, const Motion& flight, const Vec3& a, const Vec3& b) {
  const Vec3 across = Flat(b - a);
  const float length = glm::length(across);
  auto share = [&](const Pose& p) {
    return glm::dot(Flat(p.position - a), across) / (length * length);
  };
  const std::vector<Pose>& poses = track.Poses();
  for (size_t i = 1; i < poses.size(); ++i) {
    if (poses[i].t <= flight.start || poses[i].t > flight.end + 1e-9) continue;
    const float s0 = share(poses[i - 1]), s1 = share(poses[i]);
    if (s0 < 0.5f && s1 >= 0.5f) {
      const float f = (0.5f - s0) / (s1 - s0);
      return glm::mix(poses[i - 1].position.y, poses[i].position.y, f);
    }
  }
  return -100;
}

TEST(MoneyTimeline, AThrowLandsAlongItsArcAndAPickupShrinksIntoTheNanny) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 7}})));
  g.PutCharacter({5, 0, 10});
  g.Frame();
  PlayerManager& pm = *g.Player();
  Money* money = Throw(g, Checkout(g));
  ASSERT_NE(money, nullptr);
  Node& note = money->GetNode();
  const Node& spot = *Spots(g).Child(0);
  const Vec3 a = Checkout(g) + kAbovePayer, s = spot.Position();
  const engine::Quat thrownAs = engine::QuatFromEuler(kFlat);

  PoseTrack track(note);
  Changes log;
  log.Watch("wallet", [&] { return std::to_string(pm.money); });
  log.Watch("saved", [&] { return std::to_string(g.Store().GetInt("money", -1)); });
  log.Watch("label", [&] {
    Node* n = g.Find("MoneyProduceUI");
    return n ? "shown" : "none";
  });
  // The label's alpha, in hundredths.
  log.Watch("alpha", [&] {
    Node* n = g.Find("MoneyProduceUI");
    engine::CanvasGroup* c = n ? n->GetComponent<engine::CanvasGroup>() : nullptr;
    return c ? std::to_string(static_cast<int>(std::lround(c->alpha * 100))) : "none";
  });
  PoseTrack label;
  const double thrown = g.Time();
  track.Record(thrown);
  log.Record(thrown);
  auto frame = [&] {
    g.Frame();
    track.Record(g.Time());
    log.Record(g.Time());
    if (Node* n = g.Find("MoneyProduceUI"); n && label.Poses().empty()) label.Watch(*n);
    label.Record(g.Time());
  };
  for (int i = 0; i < 40; ++i) frame();

  // ---- the throw: 0.4 s to its spot, arcing to 0.4 above it half way, growing
  // out-back to full size and turning at a steady rate to the spot's angles ----
  const Motion flight = track.NextMove(thrown - kFrame, false, 90);
  ASSERT_TRUE(flight.Found());
  EXPECT_NEAR(flight.start, thrown - kFrame, kWhen);
  EXPECT_NEAR(flight.Seconds(), 0.4, kWhen);
  EXPECT_LT(glm::length(track.At(flight.end).position - s), 1e-3f);
  EXPECT_NEAR(HeightHalfWay(track, flight, a, s), s.y + 0.4f, 0.02f);
  // A smooth curve through that point, no corner there (past its first
  // frames, where the repeated start point gives the curve a little loop).
  EXPECT_LT(track.SharpestBend(Motion{flight.start + 3 * kFrame, flight.end}), 6.0f);
  const Motion grows = track.NextScale(thrown - kFrame);
  ASSERT_TRUE(grows.Found());
  EXPECT_NEAR(grows.Seconds(), 0.4, kWhen);
  EXPECT_NEAR(track.At(thrown - kFrame + 0.2).scale.x, kFull.x * kOutBackAtHalf, 0.005f);
  EXPECT_LT(glm::length(track.At(grows.end).scale - kFull), 1e-4f);
  const Motion turns = track.NextTurn(thrown - kFrame);
  ASSERT_TRUE(turns.Found());
  EXPECT_NEAR(turns.Seconds(), 0.4, kWhen);
  EXPECT_LT(AngleBetween(track.At(turns.end).rotation, spot.Rotation()), 0.5f);
  // Linear: a quarter of the way after a quarter of the time, half after half
  // (its angles turn together, so the share of the angle is near those).
  const float whole = AngleBetween(thrownAs, spot.Rotation());
  ASSERT_GT(whole, 20);
  for (const float f : {0.25f, 0.5f}) {
    const float share =
        AngleBetween(thrownAs, track.At(thrown - kFrame + 0.4 * f).rotation) / whole;
    EXPECT_NEAR(share, f, 0.07f) << "after " << f << " of the turn";
  }

  // ---- the pickup: 0.3 s into her, shrinking and gliding at a steady rate;
  // the wallet shows it on arrival, the store has it from the touch ----
  g.PutCharacter(s);
  const double before = g.Time();
  while (!money->IsCollected() && g.Time() < before + 1) frame();
  ASSERT_TRUE(money->IsCollected());
  const double touched = g.Time();
  for (int i = 0; i < 90; ++i) frame();
  {
    SCOPED_TRACE("into the nanny");
    // Touched in the frame's physics, it takes its first step in the same frame.
    const double start = touched - kFrame;
    const Vec3 lay = pm.GetNode().InverseTransformPoint(s);
    const Pose half = track.At(start + 0.15);
    EXPECT_LT(glm::length(half.localPosition - (lay + kAboveNanny) * 0.5f), 0.02f)
        << V(half.localPosition);
    EXPECT_NEAR(half.scale.x, kFull.x / 2, 0.005f);
    EXPECT_NEAR(log.When("saved", "8"), touched, kWhen);
    // It is gone into her, and in the wallet, 0.3 s on.
    EXPECT_NEAR(log.When("wallet", "8"), start + 0.3, kWhen);
    EXPECT_NEAR(track.Poses().back().t, start + 0.3 - kFrame, kWhen);
  }
  // ---- the "+1": rises out-cubic to its height in 0.5 s, then fades 0.5 s ----
  const double shown = log.When("label", "shown");
  EXPECT_NEAR(shown, touched + 0.3, kWhen);
  ASSERT_FALSE(label.Poses().empty());
  const Motion rise = label.NextMove(shown, false, 20, false);
  ASSERT_TRUE(rise.Found());
  const float y0 = label.At(rise.start).position.y;
  EXPECT_NEAR(label.At(rise.start + 0.25).position.y, y0 + (kLabelRisesTo - y0) * kOutCubicAtHalf,
              0.02f);
  EXPECT_NEAR(label.At(rise.start + 0.5).position.y, kLabelRisesTo, 1e-3f);
  EXPECT_NEAR(log.When("label", "none", shown), rise.start + 1, 2 * kWhen);
  // The fade: linear from full to nothing over the last 0.5 s.
  EXPECT_NEAR(log.When("alpha", "100", shown), shown, kWhen);
  const double fades = rise.start + 0.5;
  for (int share : {25, 50, 75}) {
    SCOPED_TRACE(std::to_string(share) + "% faded");
    double t = -1;
    for (const Changes::Change& c : log.List())
      if (c.name == "alpha" && c.value != "none" && c.t > fades &&
          std::stoi(c.value) <= 100 - share) {
        t = c.t;
        break;
      }
    EXPECT_NEAR(t, fades + 0.5 * share / 100, kWhen);
  }
  // Nearly clear (a frame from the end) when it goes.
  const std::vector<std::string> alphas = log.Values("alpha", fades);
  ASSERT_GE(alphas.size(), 2u);
  EXPECT_EQ(alphas.back(), "none");
  EXPECT_LE(std::stoi(alphas[alphas.size() - 2]), 4);
}

TEST(SiteTimeline, PaidAtItsPaceEachBanknoteArcsInAndTheBuildingGrows) {
  GameWorld g(GameWorldOptions().WithStore(SavedData({{"money", 25}})));
  g.Frame();
  const std::string key = "site-seats-b";
  BuildingSite& site = *Site(g, key);
  Node& pad = site.GetNode();
  // The pad is freed once it has shrunk away: asked through its handle.
  const auto padGone = [h = pad.GetHandle()] { return !h.Get() || h->IsDestroyed(); };
  Node& building = *site.building;
  const float grownScale = site.buildingScale.x;  // the site is gone by the end
  PlayerManager& pm = *g.Player();

  Changes log;
  log.Watch("wallet", [&] { return std::to_string(pm.money); });
  log.Watch("missing", [&] { return padGone() ? "gone" : site.moneyText->text; });
  PoseTrack padTrack(pad), buildingTrack(building);
  std::vector<PoseTrack> notes;
  std::vector<engine::Handle<Money>> seen;
  std::vector<double> left;
  // Near the pad's edge, so that each banknote flies across as well as up.
  g.PutCharacter(pad.Position() + Vec3(1.0f, 0, 0.6f));
  const Vec3 from = pm.GetNode().Position() + kAboveNanny;
  const double stepped = g.Time();
  for (int i = 0; i < 150; ++i) {
    g.Frame();
    for (Money* m : Banknotes(g))
      if (std::find(seen.begin(), seen.end(), m->Self<Money>()) == seen.end()) {
        seen.push_back(m->Self<Money>());
        notes.emplace_back(m->GetNode());
        left.push_back(g.Time());
      }
    for (PoseTrack& t : notes) t.Record(g.Time());
    if (!padGone()) padTrack.Record(g.Time());
    buildingTrack.Record(g.Time());
    log.Record(g.Time());
  }
  // One banknote at once, then one every 0.1 s, each charged as it leaves.
  ASSERT_EQ(left.size(), 10u);
  for (size_t i = 0; i < left.size(); ++i) {
    SCOPED_TRACE("banknote " + std::to_string(i));
    EXPECT_NEAR(left[i] - left[0], 0.1 * i, kWhen);
    EXPECT_NEAR(log.When("wallet", std::to_string(24 - i)), left[i], kWhen);
    // Each flies 0.5 s in an arc 0.5 above the middle of its ends, growing out-back.
    const Motion flight = notes[i].NextMove(left[i] - kFrame, false, 90);
    ASSERT_TRUE(flight.Found());
    EXPECT_NEAR(flight.Seconds() + kFrame, 0.5, kWhen);
    const Vec3 b = padGone() ? notes[i].Poses().back().position : pad.Position();
    EXPECT_NEAR(HeightHalfWay(notes[i], flight, from, b), (from.y + b.y) / 2 + 0.5f, 0.03f);
    EXPECT_NEAR(notes[i].At(left[i] - kFrame + 0.25).scale.x, kFull.x * kOutBackAtHalf, 0.005f);
    // Counted as it lands.
    EXPECT_NEAR(log.When("missing", std::to_string(9 - i)), left[i] - kFrame + 0.5, kWhen);
  }
  // The first leaves in the frame she steps on.
  EXPECT_NEAR(left[0], stepped + kFrame, 1e-6);
  // The last one lands: the building grows out-back in 0.5 s, the pad shrinks
  // linearly in 0.5 s and goes.
  // (Each banknote takes its first step in the frame it is first seen.)
  const double done = left[9] - kFrame + 0.5;
  // Shown at scale 0, then grown from there.
  const double shown = buildingTrack.When([](const Pose& p) { return p.scale.x < 1e-4f; });
  EXPECT_NEAR(shown, done, kWhen);
  const Motion grows = buildingTrack.NextScale(shown);
  ASSERT_TRUE(grows.Found());
  EXPECT_NEAR(grows.Seconds(), 0.5, kWhen);
  EXPECT_NEAR(buildingTrack.At(grows.start + 0.25).scale.x, grownScale * kOutBackAtHalf, 0.01f);
  const Motion shrinks = padTrack.NextScale(done - kWhen);
  ASSERT_TRUE(shrinks.Found());
  const float full = padTrack.At(shrinks.start).scale.x;
  EXPECT_NEAR(padTrack.At(shrinks.start + 0.25).scale.x, full / 2, 0.01f);
  EXPECT_NEAR(log.When("missing", "gone"), done + 0.5, 2 * kWhen);
}

TEST(SiteTimeline, AnUpgradesPieceGrowsInAndTheLastSiteShrinksAway) {
  GameWorld g(GameWorldOptions().WithStore(
      SavedData({{"site-playground-a", 1}, {"playground-a", 3}, {"money", 80}})));
  g.Frame();
  Playground& pg = *g.Find("PlaygroundA")->GetComponent<Playground>();
  BuildingSite& site = *Site(g, "upgrade-playground-a");
  ASSERT_EQ(site.requiredMoney, 70);
  Node& pad = site.GetNode();
  const auto padGone = [h = pad.GetHandle()] { return !h.Get() || h->IsDestroyed(); };
  Node& piece = *pg.GetNode().Child(3);
  PoseTrack padTrack(pad), pieceTrack(piece);
  g.PutCharacter(pad.Position());
  double upgraded = -1;
  for (int i = 0; i < 60 * 10 && !(upgraded > 0 && g.Time() > upgraded + 1); ++i) {
    g.Frame();
    if (upgraded < 0 && pg.level == 4) upgraded = g.Time();
    if (!padGone()) padTrack.Record(g.Time());
    pieceTrack.Record(g.Time());
  }
  ASSERT_GT(upgraded, 0);
  // The new piece pops in: 0.4 s, out-back.
  const double shown = pieceTrack.When([](const Pose& p) { return p.scale.x < 1e-4f; });
  EXPECT_NEAR(shown, upgraded, kWhen);
  const Motion grows = pieceTrack.NextScale(shown);
  ASSERT_TRUE(grows.Found());
  EXPECT_NEAR(grows.Seconds(), 0.4, kWhen);
  EXPECT_NEAR(pieceTrack.At(grows.start + 0.2).scale.x, kOutBackAtHalf, 0.01f);
  EXPECT_NEAR(pieceTrack.At(grows.end).scale.x, 1, 1e-4f);
  // The site, no longer needed, shrinks in-back over 0.4 s and goes.
  const Motion shrinks = padTrack.NextScale(upgraded - kWhen);
  ASSERT_TRUE(shrinks.Found());
  EXPECT_NEAR(shrinks.start, upgraded, kWhen);
  const float full = padTrack.At(shrinks.start).scale.x;
  EXPECT_NEAR(padTrack.At(shrinks.start + 0.2).scale.x, full * (1 - kInBackAtHalf), 0.01f);
  EXPECT_TRUE(padGone());
  EXPECT_NEAR(padTrack.Poses().back().t, upgraded + 0.4, 2 * kWhen);
}

}  // namespace
