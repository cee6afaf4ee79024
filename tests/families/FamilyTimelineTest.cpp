// One playground family as a player watches it, frame by frame: the
// mother's tween walks and turns with their times and middles, her wave, her
// steady steering pace, the kid's walks, tray and seat, the fetch, the call,
// the walk back and the payment; all against the figures of the families'
// rules. And the families' draws over many seeds: each reaches both ends of
// its range and never leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "tests/families/FamiliesTestKit.h"
#include "tests/support/PoseTrack.h"

using namespace families_test;
using engine::Node;
using engine::Vec3;
using nursery_test::AngleBetween;
using nursery_test::Changes;
using nursery_test::kFrame;
using nursery_test::kOutBackAtHalf;
using nursery_test::kOutQuadAtHalf;
using nursery_test::kWhen;
using nursery_test::Motion;
using nursery_test::Pose;
using nursery_test::PoseTrack;
using nursery_test::V;

namespace {

float Yaw(const engine::Quat& q) {
  return engine::EulerFromQuat(q).y;
}
// The yaw of a node at `from` facing `to`.
float YawToward(const Vec3& from, const Vec3& to) {
  const Vec3 d = to - from;
  return Yaw(engine::LookRotation(glm::normalize(Vec3(d.x, 0, d.z))));
}
float YawDiff(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360 - d);
}

int Faces(const Mother& m) {
  int n = 0;
  for (Node* slot : m.emojiSlots->Children())
    for (Node* e : slot->Children())
      if (!e->IsDestroyed() && e->Name().rfind("emojis/happy-", 0) == 0) ++n;
  return n;
}

engine::Animator& AnimOf(Kid& kid) {
  return *kid.GetNode().GetComponentInChildren<engine::Animator>();
}

// A tween leg checked against its figures: it starts when it should, lasts
// what it should, ends where it should, and is half way along at half time.
void ExpectLeg(const PoseTrack& track, const Motion& mv, double start, double seconds,
               const Vec3& from, const Vec3& to, float mid = 0.05f) {
  ASSERT_TRUE(mv.Found());
  EXPECT_NEAR(mv.start, start, kWhen);
  EXPECT_NEAR(mv.Seconds(), seconds, kWhen);
  const Vec3 end = track.At(mv.end).position;
  EXPECT_LT(glm::length(end - to), 1e-3f) << V(end) << " vs " << V(to);
  const Vec3 half = track.At(mv.start + mv.Seconds() / 2).position;
  EXPECT_LT(glm::length(half - (from + to) * 0.5f), mid) << V(half);
}

// A turn checked against its figures: start, length, the yaw it ends at, and
// a steady rate: half way between its first frame and its end at the time
// half way between them (its first frame may share a step with another turn).
void ExpectTurn(const PoseTrack& track, const Motion& turn, double start, double seconds,
                float endYaw) {
  ASSERT_TRUE(turn.Found());
  EXPECT_NEAR(turn.start, start, kWhen);
  EXPECT_NEAR(turn.Seconds(), seconds, kWhen);
  const double first = turn.start + kFrame;
  const engine::Quat a = track.At(first).rotation, b = track.At(turn.end).rotation;
  EXPECT_LT(YawDiff(Yaw(b), endYaw), 0.5f) << Yaw(b) << " vs " << endYaw;
  const engine::Quat mid = track.At((first + turn.end) / 2).rotation;
  EXPECT_NEAR(AngleBetween(a, mid), AngleBetween(a, b) / 2, 1.0f);
}

TEST(FamilyTimeline, EveryStepAtItsTimeAlongItsCurve) {
  GameWorld g(WithPlaygroundA(5));
  g.Frame();
  Playground& pg = PlaygroundA(g);
  PlayerManager& pm = *g.Player();
  Mother& mother = *pg.mothers[0];
  Kid& kid = *mother.kid;
  Node& m = mother.GetNode();
  Node& k = kid.GetNode();
  Node& tray = *kid.tabledot;
  // The nursery's entrance, and the playground's (the gate is the main spawn point).
  const Vec3 entrance = pm.motherSpawnPoint->Position();
  const Vec3 playEntrance = pg.entrancePoint->Position();
  const Vec3 first = pg.paths[0]->Child(0)->Position();
  const Vec3 serving = Cafeteria(g).Child(1)->Position();

  PoseTrack mt(m), kt(k), tt(tray);
  Changes log;
  log.WatchTriggers("mother", *mother.Anim());
  log.WatchTriggers("kid", AnimOf(kid));
  log.Watch("kid with", [&] {
    const Node* p = k.Parent();
    return p == nullptr ? "none" : p == &m ? "mother" : "seat";
  });
  log.Watch("target", [&] { return mother.target ? mother.target->Name() : "none"; });
  log.Watch("banknotes", [&] { return std::to_string(Banknotes(g).size()); });
  log.Watch("faces", [&] { return std::to_string(Faces(mother)); });
  const Vec3 spawnedAt = m.Position();
  const double t0 = g.Time();
  mt.Record(t0);
  kt.Record(t0);
  tt.Record(t0);
  log.Record(t0);
  int releases = 0;
  while (g.Time() < 300 && releases < 2) {
    const bool wasWith = k.Parent() != nullptr;
    g.Frame();
    mt.Record(g.Time());
    kt.Record(g.Time());
    tt.Record(g.Time());
    log.Record(g.Time());
    if (wasWith && k.Parent() == nullptr) ++releases;
  }
  ASSERT_EQ(releases, 2) << "the family never came back to the playground";

  // ---- walking in: 7 s to the nursery entrance, 3 s to near the playground ----
  const Motion in = mt.NextMove(t0 - kFrame);
  {
    SCOPED_TRACE("to the entrance");
    ExpectLeg(mt, in, t0 - kFrame, 7, spawnedAt, entrance);
  }
  const Motion toPlay = mt.NextMove(in.end);
  ASSERT_TRUE(toPlay.Found());
  const Vec3 letGo = mt.At(toPlay.end).position;
  {
    SCOPED_TRACE("to the playground");
    ExpectLeg(mt, toPlay, in.end, 3, entrance, letGo);
    EXPECT_LE(std::abs(letGo.x - playEntrance.x), 0.8f + 1e-3f);
    EXPECT_LE(std::abs(letGo.z - playEntrance.z), 0.8f + 1e-3f);
    EXPECT_NEAR(letGo.y, entrance.y, 1e-4f);  // her own height
  }
  // Each leg begins with a 0.3 s look toward its end; the kid then faces her way.
  {
    SCOPED_TRACE("look toward the entrance");
    ExpectTurn(mt, mt.NextTurn(t0 - kFrame), t0 - kFrame, 0.3, YawToward(spawnedAt, entrance));
    const Pose turned = kt.At(t0 + 0.3 + kFrame);
    EXPECT_LT(YawDiff(Yaw(turned.rotation), YawToward(spawnedAt, entrance)), 0.5f);
  }
  {
    SCOPED_TRACE("look toward the playground");
    ExpectTurn(mt, mt.NextTurn(in.end), in.end, 0.3, YawToward(entrance, letGo));
  }

  // ---- letting go: she looks after the kid, waves 2 s, then walks out at 2 a second ----
  const double released = log.When("kid with", "none");
  EXPECT_NEAR(released, toPlay.end + kFrame, kWhen);
  EXPECT_NEAR(log.When("mother", "Wave"), released, kWhen);
  const Motion look1 = mt.NextTurn(released - kFrame);
  const Vec3 kidAt = kt.At(released).position;
  // Let go where it stood at her side: no jump (her last step was 0.11).
  EXPECT_LT(glm::length(kidAt - kt.At(released - kFrame).position), 0.2f) << V(kidAt);
  {
    SCOPED_TRACE("look after the kid");
    ExpectTurn(mt, look1, released - kFrame, 0.2, YawToward(letGo, (kidAt + first) * 0.5f));
    SCOPED_TRACE("look at its first waypoint");
    ExpectTurn(mt, mt.NextTurn(look1.end), look1.end, 0.3, YawToward(letGo, first));
  }
  const Motion walkOut = mt.NextMove(toPlay.end);
  ASSERT_TRUE(walkOut.Found());
  EXPECT_NEAR(walkOut.start, released + 2, kWhen);
  EXPECT_NEAR(log.When("target", "MotherSpawnPoint", released), released + 2, kWhen);
  EXPECT_EQ(log.Values("mother", released + kFrame, released + 2 + kWhen),
            (std::vector<std::string>{"LowerWalk", "UpperWalk"}));
  // Her own steering walks her: 2 units a second, whichever way she turns.
  for (double t = walkOut.start + 0.2; t < walkOut.start + 3; t += 0.5) {
    const float step = glm::length(mt.At(t + 0.5).position - mt.At(t).position);
    EXPECT_NEAR(step, 1.0f, 0.02f) << "at " << t - walkOut.start << " s of her walk out";
  }

  // ---- the kid: to its path in 1 to 2 s, later to the cafeteria ----
  const Motion toPath = kt.NextMove(released - kFrame);
  ASSERT_TRUE(toPath.Found());
  {
    SCOPED_TRACE("kid to its path");
    EXPECT_NEAR(toPath.start, released - kFrame, kWhen);
    EXPECT_GE(toPath.Seconds(), 1 - kWhen);
    EXPECT_LE(toPath.Seconds(), 2 + kWhen);
    const Vec3 end = kt.At(toPath.end).position;
    EXPECT_LT(glm::length(end - Vec3(first.x, kidAt.y, first.z)), 1e-3f) << V(end);
    ExpectTurn(kt, kt.NextTurn(released - kFrame), released - kFrame, 0.3, YawToward(kidAt, first));
  }
  // Off the path: 1.5 s to the
  // playground entrance, 4 s to the serving point, x and z only.
  const double served = log.When("kid", "Hold");
  ASSERT_GT(served, 0);
  // It leaves the path on its last waypoint, where it is told to idle and to
  // walk on in the same frame.
  double offPath = -1;
  for (const Changes::Change& c : log.List())
    if (c.name == "kid" && c.value.rfind("Idle-", 0) == 0 && c.t < served) offPath = c.t;
  EXPECT_NEAR(log.When("kid", "LowerWalk", offPath), offPath, kWhen);
  // On its path it looks 0.05 of a pass ahead along the loop (so it turns
  // before each corner); the path's own pace is the kid tests'.
  {
    SCOPED_TRACE("kid faces along its path");
    std::vector<Vec3> loop;
    for (Node* w : pg.paths[0]->Children()) loop.push_back(w->Position());
    loop.push_back(loop.front());
    std::vector<float> at{0};
    for (size_t i = 1; i < loop.size(); ++i)
      at.push_back(at.back() + glm::length(loop[i] - loop[i - 1]));
    const float length = at.back();
    auto point = [&](float d) {
      for (size_t i = 1; i < loop.size(); ++i)
        if (d <= at[i])
          return glm::mix(loop[i - 1], loop[i], (d - at[i - 1]) / (at[i] - at[i - 1]));
      return loop.back();
    };
    // Along the first pass: where the kid is on the loop, by the nearest point.
    int checked = 0, corners = 0;
    float was = 0, worst = 0, worstAt = 0;
    for (size_t i = 1; i < kt.Poses().size(); ++i) {
      const Pose& p = kt.Poses()[i];
      if (p.t <= toPath.end + kFrame || p.t >= offPath) continue;
      if (glm::length(p.position - kt.Poses()[i - 1].position) < 1e-5f) continue;  // paused
      float best = 1e9f, d = 0;
      for (size_t k = 1; k < loop.size(); ++k) {
        const Vec3 a = loop[k - 1], b = Flat(loop[k]) + Vec3(0, a.y, 0);
        const float f =
            std::clamp(glm::dot(p.position - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        const float dist = glm::length(Flat(p.position - glm::mix(a, b, f)));
        if (dist < best) {
          best = dist;
          d = at[k - 1] + f * (at[k] - at[k - 1]);
        }
      }
      if (d < was - length / 2) break;  // the second pass begins
      was = d;
      if (d > length * 0.94f) continue;  // looking past the end of the pass
      const Vec3 ahead = point(d + 0.05f * length);
      const float off = YawDiff(Yaw(p.rotation), YawToward(p.position, ahead));
      if (off > worst) {
        worst = off;
        worstAt = d;
      }
      ++checked;
      if (YawDiff(YawToward(p.position, ahead), YawToward(p.position, point(d + 0.01f))) > 10)
        ++corners;
    }
    EXPECT_LT(worst, 2.0f) << "at " << worstAt << " of the loop's " << length;
    EXPECT_GT(checked, 200);
    EXPECT_GT(corners, 10);  // some of them while it turns a corner
  }
  const Vec3 pathEnd = kt.At(offPath).position;
  const Motion toPlayEntrance = kt.NextMove(offPath - kFrame);
  {
    SCOPED_TRACE("kid to the playground entrance");
    ExpectLeg(kt, toPlayEntrance, offPath - kFrame, 1.5, pathEnd,
              Vec3(playEntrance.x, pathEnd.y, playEntrance.z));
  }
  {
    SCOPED_TRACE("kid looks toward the playground entrance");
    ExpectTurn(kt, kt.NextTurn(offPath - kFrame), offPath - kFrame, 0.3,
               YawToward(pathEnd, playEntrance));
    SCOPED_TRACE("kid looks toward the serving point");
    ExpectTurn(kt, kt.NextTurn(toPlayEntrance.end), toPlayEntrance.end, 0.3,
               YawToward(Vec3(playEntrance.x, 0, playEntrance.z), serving));
  }
  const Motion toServing = kt.NextMove(toPlayEntrance.end);
  {
    SCOPED_TRACE("kid to the serving point");
    ExpectLeg(kt, toServing, toPlayEntrance.end, 4, Vec3(playEntrance.x, pathEnd.y, playEntrance.z),
              Vec3(serving.x, pathEnd.y, serving.z));
    EXPECT_NEAR(served, toServing.end + kFrame, kWhen);
  }
  // The tray grows to three quarters in 0.5 s, overshooting.
  {
    SCOPED_TRACE("tray");
    const Motion grows = tt.NextScale(served - kFrame);
    ASSERT_TRUE(grows.Found());
    EXPECT_NEAR(grows.Seconds(), 0.5, kWhen);
    EXPECT_NEAR(tt.At(grows.start + 0.25).scale.x, 0.75f * kOutBackAtHalf, 0.01f);
    EXPECT_NEAR(tt.At(grows.end).scale.x, 0.75f, 1e-4f);
  }
  // To the seat in 2 s, turning for 0.6 s; then eats facing the room.
  const double seated = log.When("kid with", "seat");
  EXPECT_NEAR(seated, served, kWhen);
  const Motion toSeat = kt.NextMove(seated, true);
  {
    SCOPED_TRACE("kid to its seat");
    ASSERT_TRUE(toSeat.Found());
    EXPECT_NEAR(toSeat.Seconds(), 2, kWhen);
    const Pose a = kt.At(toSeat.start), half = kt.At(toSeat.start + 1);
    EXPECT_LT(glm::length(half.localPosition - a.localPosition * 0.5f), 0.02f);
    const Motion turn = kt.NextTurn(seated);
    EXPECT_NEAR(turn.Seconds(), 0.6, kWhen);
  }
  const double eats = log.When("kid", "Eat");
  EXPECT_NEAR(eats, toSeat.end + kFrame, kWhen);
  {
    SCOPED_TRACE("kid turns to the table");
    const Motion turn = kt.NextTurn(eats - kFrame);
    ASSERT_TRUE(turn.Found());
    EXPECT_NEAR(turn.Seconds(), 0.3, kWhen);
    EXPECT_LT(YawDiff(Yaw(kt.At(turn.end).rotation), 180), 0.5f);
    SCOPED_TRACE("tray onto the table");
    // From where it was in the kid's hands.
    EXPECT_LT(glm::length(tt.At(eats).position - tt.At(eats - kFrame).position), 0.1f);
    const Motion set = tt.NextMove(eats - kFrame);
    ASSERT_TRUE(set.Found());
    EXPECT_NEAR(set.Seconds(), 0.3, kWhen);
    EXPECT_LT(glm::length(tt.At(set.end).position -
                          (kt.At(eats).position + Vec3(0.02f, 0.275f, -0.242f))),
              1e-3f);
    const Motion turns = tt.NextTurn(eats - kFrame);
    ASSERT_TRUE(turns.Found());
    EXPECT_NEAR(turns.Seconds(), 0.3, kWhen);
    EXPECT_LT(YawDiff(Yaw(tt.At(turns.end).rotation), 180), 0.5f);
  }

  // ---- the fetch: sent for 6 to 10 s after it sat, 7 s in and 2 s to the door ----
  const double fetch = log.When("target", "none", eats);
  ASSERT_GT(fetch, 0);
  EXPECT_GE(fetch - eats, 6 - kWhen);
  EXPECT_LE(fetch - eats, 10 + kWhen);
  const Vec3 waitedAt = mt.At(fetch).position;
  const Motion fetchIn = mt.NextMove(fetch - kFrame);
  {
    SCOPED_TRACE("fetch: to the entrance");
    ExpectLeg(mt, fetchIn, fetch - kFrame, 7, waitedAt, entrance);
  }
  const Motion toDoor = mt.NextMove(fetchIn.end);
  ASSERT_TRUE(toDoor.Found());
  const Vec3 door = mt.At(toDoor.end).position;
  {
    SCOPED_TRACE("fetch: look toward the entrance");
    // (She is sent for after her own steering step of that frame.)
    ExpectTurn(mt, mt.NextTurn(fetch - kFrame / 2), fetch - kFrame, 0.3,
               YawToward(waitedAt, entrance));
    SCOPED_TRACE("fetch: look toward the door");
    ExpectTurn(mt, mt.NextTurn(fetchIn.end), fetchIn.end, 0.3, YawToward(entrance, door));
  }
  {
    SCOPED_TRACE("fetch: to the cafeteria door");
    ExpectLeg(mt, toDoor, fetchIn.end, 2, entrance, door);
    const Vec3 off = door - pm.cafeteriaPoint->Position();
    EXPECT_LE(std::abs(off.x), 0.5f + 1e-3f);
    EXPECT_LE(std::abs(off.z), 0.5f + 1e-3f);
  }
  // She calls: idle, turned to the checkout in 0.4 s; the kid walks to her
  // side at 0.4 s a unit, turning with the facility's default out-quad.
  const double called = toDoor.end + kFrame;
  EXPECT_NEAR(log.When("mother", "LowerIdle", fetch), called, kWhen);
  {
    SCOPED_TRACE("look to the checkout");
    ExpectTurn(mt, mt.NextTurn(toDoor.end), toDoor.end, 0.4,
               YawToward(door, pm.checkOutPoint->Position()));
  }
  const Vec3 kidSeatAt = kt.At(called).position;
  const double taken = log.When("kid with", "mother", called);
  ASSERT_GT(taken, 0);
  const Motion back = kt.NextMove(called - kFrame);
  {
    SCOPED_TRACE("kid back to its mother");
    ASSERT_TRUE(back.Found());
    // Its walk ends where she takes it (then it goes on with her).
    const Vec3 to = kt.At(taken).position;
    EXPECT_NEAR(back.start, called - kFrame, kWhen);
    EXPECT_NEAR(taken - back.start, 0.4 * glm::length(to - kidSeatAt), kWhen);
    const Vec3 half = kt.At((back.start + taken) / 2).position;
    EXPECT_LT(glm::length(half - (kidSeatAt + to) * 0.5f), 0.05f) << V(half);
    const Motion turn = kt.NextTurn(called - kFrame, false);
    ASSERT_TRUE(turn.Found());
    EXPECT_NEAR(turn.Seconds(), 0.3, kWhen);
    const engine::Quat a = kt.At(turn.start).rotation, b = kt.At(turn.end).rotation;
    EXPECT_NEAR(AngleBetween(a, kt.At(turn.start + 0.15).rotation),
                AngleBetween(a, b) * kOutQuadAtHalf, 1.0f);
    // The tray shrinks away on the table, in-back.
    const Motion shrinks = tt.NextScale(called - kFrame);
    ASSERT_TRUE(shrinks.Found());
    EXPECT_NEAR(shrinks.Seconds(), 0.5, kWhen);
    EXPECT_NEAR(tt.At(shrinks.start + 0.25).scale.x, 0.75f * kOutBackAtHalf, 0.01f);
    EXPECT_NEAR(tt.At(shrinks.end).scale.x, 0, 1e-4f);
  }
  // Taken along: the kid turns straight in 0.3 s, she walks at 2 a second.
  {
    SCOPED_TRACE("to the checkout");
    EXPECT_NEAR(log.When("target", "CheckOutPoint", called), taken, kWhen);
    EXPECT_EQ(log.Values("mother", taken - kFrame / 2, taken + kFrame / 2),
              (std::vector<std::string>{"LowerWalk", "UpperWalk"}));
    const float step = glm::length(mt.At(taken + 1.2).position - mt.At(taken + 0.2).position);
    EXPECT_NEAR(step, 2.0f, 0.03f);
    const Motion straight = kt.NextLocalTurn(taken - kFrame);
    EXPECT_NEAR(straight.Seconds(), 0.3, kWhen);
  }

  // ---- the payment: two banknotes and three happy faces, gone 3 s later ----
  const double paid = log.When("banknotes", "2", taken);
  ASSERT_GT(paid, 0);
  EXPECT_NEAR(log.When("faces", "3", taken), paid, kWhen);
  EXPECT_NEAR(log.When("faces", "0", paid), paid + 3, kWhen);
  EXPECT_NEAR(log.When("target", "MotherSpawnPoint", taken), paid, kWhen);

  // ---- the rest at the gate: 5 to 8 s, then the next trip in ----
  const double rests = log.When("target", "none", paid);
  ASSERT_GT(rests, 0);
  const double sets = log.When("mother", "LowerWalk", rests);
  EXPECT_GE(sets - rests, 5 - kWhen);
  EXPECT_LE(sets - rests, 8 + kWhen);
  const Motion again = mt.NextMove(rests);
  EXPECT_NEAR(again.start, sets - kFrame, kWhen);
  EXPECT_NEAR(again.Seconds(), 7, kWhen);
}

}  // namespace

namespace {

// Over many seeds each of the families' draws covers its whole range and
// stays inside it: the five idles, the pause at a waypoint (2 to 5 s), the
// walk to the path (1 to 2 s), the spot where the kid is let go (0.8 about
// the entrance), the wait before the mother is sent for (6 to 10 s), the spot
// at the cafeteria door (0.5 about it) and the rest at the gate (5 to 8 s);
// and the playground's: its pairs 0.5 to 2 s apart, each mother within 1 of
// the main spawn point along x and z; the four happy faces over the first slot.
TEST(FamilyDraws, EachCoversItsRangeOverManySeeds) {
  std::set<std::string> idles, faces;
  struct Range {
    const char* what;
    double min, max;
    std::vector<double> values;
  };
  Range pauses{"pause", 2, 5, {}}, toPath{"walk to the path", 1, 2, {}},
      letGoX{"let go x", -0.8, 0.8, {}}, letGoZ{"let go z", -0.8, 0.8, {}},
      fetch{"wait before the fetch", 6, 10, {}}, doorX{"door x", -0.5, 0.5, {}},
      doorZ{"door z", -0.5, 0.5, {}}, rest{"rest", 5, 8, {}}, apart{"pairs apart", 0.5, 2, {}},
      spawnX{"spawn x", -1, 1, {}}, spawnZ{"spawn z", -1, 1, {}};
  const int32_t four = 4;
  for (uint64_t seed = 1; seed <= 15; ++seed) {
    GameWorld g(WithPlaygroundA(seed, &four));
    g.Frame();
    Playground& pg = PlaygroundA(g);
    PlayerManager& pm = *g.Player();
    const Vec3 playEntrance = pg.entrancePoint->Position();
    struct Family {
      Mother* mother = nullptr;
      PoseTrack kid, mom;
      Changes log;
    };
    std::vector<Family> families(4);
    std::vector<double> spawned;
    auto watch = [&](int i) {
      Family& f = families[i];
      f.mother = pg.mothers[i].Get();
      Kid& kid = *f.mother->kid;
      f.kid.Watch(kid.GetNode());
      f.mom.Watch(f.mother->GetNode());
      f.log.WatchTriggers("mother", *f.mother->Anim());
      f.log.WatchTriggers("kid", AnimOf(kid));
      f.log.Watch("kid with", [&kid] { return kid.GetNode().Parent() ? "someone" : "none"; });
      Mother* m = f.mother;
      f.log.Watch("target", [m] { return m->target ? m->target->Name() : "none"; });
      f.log.Watch("face", [m] {
        Node* first = m->emojiSlots->Child(0);
        Node* e = first ? first->Child(0) : nullptr;
        return e ? e->Name() : "none";
      });
    };
    while (g.Time() < 150) {
      g.Frame();
      for (int i = 0; i < 4; ++i) {
        Family& f = families[i];
        if (!f.mother && pg.mothers[i]) {
          watch(i);
          spawned.push_back(g.Time());
        }
        if (!f.mother) continue;
        f.kid.Record(g.Time());
        f.mom.Record(g.Time());
        f.log.Record(g.Time());
      }
    }
    ASSERT_EQ(spawned.size(), 4u);
    for (size_t i = 1; i < spawned.size(); ++i) apart.values.push_back(spawned[i] - spawned[i - 1]);
    for (Family& f : families) {
      ASSERT_NE(f.mother, nullptr);
      // Where she stood before her first step (her walk is straight and steady).
      const std::vector<Pose>& p = f.mom.Poses();
      const Vec3 origin =
          p[0].position * 2.0f - p[1].position - pm.motherMainSpawnPoint->Position();
      spawnX.values.push_back(origin.x);
      spawnZ.values.push_back(origin.z);
      const double released = f.log.When("kid with", "none");
      ASSERT_GT(released, 0);
      const Vec3 at = f.mom.At(released).position;
      letGoX.values.push_back(at.x - playEntrance.x);
      letGoZ.values.push_back(at.z - playEntrance.z);
      toPath.values.push_back(f.kid.NextMove(released - kFrame).Seconds());
      const std::vector<Changes::Change>& list = f.log.List();
      for (size_t i = 0; i < list.size(); ++i) {
        const Changes::Change& c = list[i];
        if (c.name != "kid" || c.value.rfind("Idle-", 0) != 0) continue;
        idles.insert(c.value);
        const double walksOn = f.log.When("kid", "LowerWalk", c.t);
        // On the path's last waypoint it walks off to the cafeteria at once.
        if (walksOn > c.t + kWhen && f.log.When("kid", "Hold", c.t) > walksOn)
          pauses.values.push_back(walksOn - c.t);
      }
      for (const std::string& face : f.log.Values("face")) faces.insert(face);
      const double eats = f.log.When("kid", "Eat");
      const double fetched = f.log.When("target", "none", eats);
      if (eats < 0 || fetched < 0) continue;
      fetch.values.push_back(fetched - eats);
      const double calls = f.log.When("mother", "LowerIdle", fetched);
      const Vec3 door = f.mom.At(calls).position - pm.cafeteriaPoint->Position();
      doorX.values.push_back(door.x);
      doorZ.values.push_back(door.z);
      const double paid =
          f.log.When("target", "MotherSpawnPoint", f.log.When("target", "CheckOutPoint", calls));
      const double rests = f.log.When("target", "none", paid);
      const double sets = f.log.When("mother", "LowerWalk", rests);
      if (paid > 0 && rests > 0 && sets > 0) rest.values.push_back(sets - rests);
    }
  }
  EXPECT_EQ(idles, (std::set<std::string>{"Idle-0", "Idle-1", "Idle-2", "Idle-3", "Idle-4"}));
  faces.erase("none");
  EXPECT_EQ(faces, (std::set<std::string>{"emojis/happy-0", "emojis/happy-1", "emojis/happy-2",
                                          "emojis/happy-3"}));
  for (const Range* r : {&pauses, &toPath, &letGoX, &letGoZ, &fetch, &doorX, &doorZ, &rest, &apart,
                         &spawnX, &spawnZ}) {
    SCOPED_TRACE(r->what);
    ASSERT_GE(r->values.size(), 30u);
    const auto [lo, hi] = std::minmax_element(r->values.begin(), r->values.end());
    EXPECT_GE(*lo, r->min - kWhen);
    EXPECT_LE(*hi, r->max + kWhen);
    // Near both ends: within a tenth of the range.
    EXPECT_LT(*lo, r->min + (r->max - r->min) / 10);
    EXPECT_GT(*hi, r->max - (r->max - r->min) / 10);
  }
}

}  // namespace
