// A seat's visit as a player watches it, frame by frame: when each walk,
// turn, growth and flight of the mother and the baby begins and ends, where
// they are half way, which poses she takes when, and when the needs, the
// faces and the banknotes show; all against the figures of the seat's rules.
// And the seat's draws over many seeds: every need from 1 to 3, first spawns
// over 0 to 2 s, away phases over 12 to 15 s, checkout spots over their box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "economy/Money.h"
#include "families/Mother.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/anim/Animator.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PoseTrack.h"

using engine::Node;
using engine::Vec3;
using nursery_test::AngleBetween;
using nursery_test::Changes;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;
using nursery_test::kFrame;
using nursery_test::kWhen;
using nursery_test::Motion;
using nursery_test::Pose;
using nursery_test::PoseTrack;
using nursery_test::V;

namespace {

// Half way through an out-back growth (or an in-back shrink from 1) the
// scale overshoots 1 by this much.
constexpr float kBackAtHalf = nursery_test::kOutBackAtHalf;

int Emojis(const Mother& m, const char* kind) {
  int n = 0;
  for (Node* slot : m.emojiSlots->Children())
    for (Node* e : slot->Children())
      if (!e->IsDestroyed() && e->Name().rfind(kind, 0) == 0) ++n;
  return n;
}

std::string CountLabel(BabySeat& seat, int child) {
  Node* icon = seat.babyUI->GetNode().Child(child);
  engine::Text* t = icon ? icon->GetComponentInChildren<engine::Text>(true) : nullptr;
  return t ? t->text : "?";
}

float Yaw(const engine::Quat& q) {
  return engine::EulerFromQuat(q).y;
}

// Expected walk: how long after the previous walk it starts, how long it
// lasts, where it ends. Durations given per unit are worked out from the points.
struct Walk {
  const char* name;
  double gapMin, gapMax;
  double seconds;
  Vec3 to;
};

TEST(SeatVisitTimeline, EveryStepAtItsTimeAlongItsCurve) {
  GameWorld g(GameWorldOptions().WithSeed(3));
  BabySeat& seat = *g.Find("Seat-2")->GetComponent<BabySeat>();
  PlayerManager& pm = *g.Player();
  // The release point turned, so that the baby's turn into the seat shows.
  const Vec3 seatEuler{0, 40, 0};
  seat.babyReleasePoint->SetLocalEulerAngles(seatEuler);
  const Vec3 gate = pm.motherMainSpawnPoint->Position();
  const Vec3 entrance = pm.motherSpawnPoint->Position();
  const Vec3 release = seat.babyReleasePoint->Position();
  const Vec3 seatAt = seat.GetNode().Position();

  PoseTrack mother, baby;
  Changes log;
  double spawned = -1;
  int releases = 0;
  bool fed = false;
  std::string lastNeeds = "0/0";
  // Each banknote as it first shows: where, how turned, how big; and where she stood.
  struct Spawned {
    Vec3 at, by;
    engine::Quat rotation;
    Vec3 scale;
  };
  std::vector<Spawned> banknotes;
  while (g.Time() < 120 && releases < 2) {
    g.Frame();
    Node& floor = *pm.paymentPoint->Child(1);
    for (size_t i = banknotes.size(); i < floor.ChildCount(); ++i) {
      const Node& b = *floor.Child(i);
      banknotes.push_back(
          {b.Position(), seat.motherTransform->Position(), b.Rotation(), b.LocalScale()});
    }
    if (spawned < 0 && seat.motherTransform) {
      spawned = g.Time();
      Mother& m = *seat.mother;
      mother.Watch(*seat.motherTransform);
      baby.Watch(m.baby->GetNode());
      log.WatchTriggers("pose", *m.Anim());
      log.Watch("needs", [&] {
        return std::to_string(seat.requiredCookie) + "/" + std::to_string(seat.requiredMilk);
      });
      log.Watch("labels", [&] { return CountLabel(seat, 1) + "/" + CountLabel(seat, 0); });
      log.Watch("icons", [&] { return seat.babyUI->GetNode().ActiveSelf() ? "shown" : "hidden"; });
      log.Watch("baby in", [&] {
        const Node* p = m.baby->GetNode().Parent();
        return p == &seat.GetNode() ? "seat" : p == m.babyPoint.Get() ? "arms" : "elsewhere";
      });
      log.Watch("happy faces", [&] { return std::to_string(Emojis(m, "emojis/happy-")); });
      log.Watch("angry faces", [&] { return std::to_string(Emojis(m, "emojis/angry-")); });
      log.Watch("banknotes", [&] {
        return std::to_string(pm.paymentPoint->Child(1)->GetComponentsInChildren<Money>().size());
      });
    }
    if (spawned < 0) continue;
    mother.Record(g.Time());
    baby.Record(g.Time());
    log.Record(g.Time());
    const std::string needs =
        std::to_string(seat.requiredCookie) + "/" + std::to_string(seat.requiredMilk);
    if (needs != lastNeeds && seat.requiredCookie > 0) ++releases;
    lastNeeds = needs;
    // Fed in full while she is away: the visit pays three banknotes.
    if (!fed && seat.requiredCookie > 0 && seat.motherTransform->LocalScale().x < 1e-4f) {
      seat.fedCookie = seat.requiredCookie;
      seat.fedMilk = seat.requiredMilk;
      fed = true;
    }
  }
  ASSERT_EQ(releases, 2) << "the second visit's release never came";
  ASSERT_TRUE(fed);
  EXPECT_GE(spawned, 0);
  EXPECT_LE(spawned, 2 + kFrame);

  // ---- her walks, end to end: 7 s between the gate and the entrance, 0.3 s
  // a unit elsewhere, with the pauses between them ----
  // The checkout spot is drawn: read it where her walk there ends.
  std::vector<Walk> walks = {
      {"in from the gate", 0, 0, 7, entrance},
      // Paced by her distance to the seat itself, not to the release point.
      {"to the release point", 0, 0, 0.3 * glm::length(seatAt - entrance), release},
      // After the 0.25 s turn and the 1 s pause.
      {"off to the entrance", 0.25 + 1, 0.25 + 1, 0.3 * glm::length(entrance - release), entrance},
      {"out to the gate", 0, 0, 7, gate},
      {"back from the gate", 12, 15, 7, entrance},
      {"back to the release point", 0, 0, 0.3 * glm::length(release - entrance), release},
      // After the 0.25 s turn, 0.9 s after the lift began.
      {"to the checkout spot", 0.25 + 0.9, 0.25 + 0.9, 0, Vec3(0)},
      {"from the checkout to the entrance", 0.2, 0.2, 0, entrance},
      {"out to the gate again", 0, 0, 7, gate},
      {"in for the next visit", 2, 2, 7, entrance},
  };
  std::vector<Motion> seen;
  double from = spawned - kFrame, prevEnd = spawned - kFrame;
  Vec3 at = gate;
  for (Walk& w : walks) {
    SCOPED_TRACE(w.name);
    const Motion mv = mother.NextMove(from);
    ASSERT_TRUE(mv.Found());
    const Vec3 end = mother.At(mv.end).position;
    if (std::string(w.name) == "to the checkout spot") {
      w.to = end;
      const Vec3 off = end - pm.checkOutPoint->Position();
      EXPECT_TRUE(off.x >= -0.5f - 1e-3f && off.x <= 1 + 1e-3f && off.z >= -1 - 1e-3f &&
                  off.z <= 0.5f + 1e-3f && std::abs(off.y) < 1e-3f)
          << V(off);
    }
    if (w.seconds == 0) w.seconds = 0.3 * glm::length(w.to - at);
    const double gap = mv.start - prevEnd;
    EXPECT_GE(gap, w.gapMin - kWhen);
    EXPECT_LE(gap, w.gapMax + kWhen);
    EXPECT_NEAR(mv.Seconds(), w.seconds, kWhen);
    EXPECT_LT(glm::length(end - w.to), 1e-3f) << V(end) << " vs " << V(w.to);
    // A steady pace: half way in time is half way along.
    const Vec3 mid = mother.At(mv.start + mv.Seconds() / 2).position;
    EXPECT_LT(glm::length(mid - (at + w.to) * 0.5f), 0.05f) << V(mid);
    // To leave the baby she faces the release point at once.
    if (std::string(w.name) == "to the release point") {
      const float toward = Yaw(engine::LookRotation(glm::normalize(w.to - at)));
      EXPECT_NEAR(Yaw(mother.At(mv.start + kFrame).rotation), toward, 0.5f);
    }
    seen.push_back(mv);
    prevEnd = mv.end;
    from = mv.end;
    at = w.to;
  }
  ASSERT_EQ(seen.size(), walks.size());
  const double atRelease = seen[1].end, atGate = seen[3].end, backAtRelease = seen[5].end,
               atSpot = seen[6].end, outAtGate = seen[8].end;

  // ---- her turns ----
  // Turned at the release point to the seat's angles in 0.25 s, linear; the
  // same on the way back.
  for (double arrived : {atRelease, backAtRelease}) {
    SCOPED_TRACE(arrived == atRelease ? "turn to leave the baby" : "turn to lift the baby");
    const Motion turn = mother.NextTurn(arrived);
    ASSERT_TRUE(turn.Found());
    EXPECT_NEAR(turn.start, arrived, kWhen);
    EXPECT_NEAR(turn.Seconds(), 0.25, kWhen);
    const engine::Quat a = mother.At(turn.start).rotation, b = mother.At(turn.end).rotation;
    EXPECT_LT(AngleBetween(b, engine::QuatFromEuler(seat.babyReleaseEulerAngles)), 0.5f);
    const engine::Quat mid = mother.At(turn.start + 0.125).rotation;
    EXPECT_NEAR(AngleBetween(a, mid), AngleBetween(a, b) / 2, 0.2f);
  }
  // Each walk that begins with a look toward its end turns her there in 0.3 s.
  struct Look {
    const char* name;
    double from;
    Vec3 toward;
    bool spawned = false;  // from her spawn rotation, before the first frame recorded
  };
  for (const Look& l :
       {Look{"in from the gate", spawned - kFrame, entrance, true},
        Look{"to the gate", seen[3].start, gate},
        Look{"back to the entrance", seen[4].start, entrance},
        Look{"to the checkout spot", backAtRelease + 0.25, walks[6].to},
        Look{"from the checkout", atSpot, entrance}, Look{"to the gate again", seen[8].start, gate},
        Look{"in for the next visit", seen[9].start, entrance}}) {
    SCOPED_TRACE(l.name);
    const Motion turn = mother.NextTurn(l.from + kFrame / 2);
    ASSERT_TRUE(turn.Found());
    EXPECT_NEAR(turn.start, l.from, kWhen);
    EXPECT_NEAR(turn.Seconds(), 0.3, kWhen);
    const Pose end = mother.At(turn.end);
    const Vec3 d = l.toward - end.position;
    EXPECT_NEAR(Yaw(end.rotation), Yaw(engine::LookRotation(glm::normalize(d))), 0.5f);
    // Spawned with no rotation.
    const engine::Quat a = l.spawned ? engine::Quat(1, 0, 0, 0) : mother.At(turn.start).rotation;
    const engine::Quat mid = mother.At((l.spawned ? l.from : turn.start) + 0.15).rotation;
    EXPECT_NEAR(AngleBetween(a, mid), AngleBetween(a, end.rotation) / 2, 1.0f);
  }

  // ---- her shrinking and growing at the gate: 0.5 s, in-back out, out-back in ----
  struct Resize {
    const char* name;
    double from;
    double gapMin, gapMax;  // from the start of the shrink before
  };
  double shrunk = 0, shrinkEnd = 0;
  for (const Resize& r : {Resize{"away", atGate, 0, 0}, Resize{"back", 0, 12, 15},
                          Resize{"out", outAtGate, 0, 0}, Resize{"next visit", 0, 2, 2}}) {
    SCOPED_TRACE(r.name);
    const bool grows = r.from == 0;
    const Motion s = mother.NextScale(grows ? shrinkEnd : r.from - kFrame);
    ASSERT_TRUE(s.Found());
    const double gap = s.start - (grows ? shrunk : r.from);
    EXPECT_GE(gap, r.gapMin - kWhen);
    EXPECT_LE(gap, r.gapMax + kWhen);
    EXPECT_NEAR(s.Seconds(), 0.5, kWhen);
    EXPECT_NEAR(mother.At(s.start + 0.25).scale.x, kBackAtHalf, 0.01f);
    EXPECT_NEAR(mother.At(s.end).scale.x, grows ? 1 : 0, 1e-4f);
    if (grows) {
      // The walk back in starts with the growth.
      EXPECT_NEAR(s.start, r.name[0] == 'b' ? seen[4].start : seen[9].start, kWhen);
    } else {
      shrunk = s.start;
      shrinkEnd = s.end;
    }
  }

  // ---- the baby: into the seat along its arc, back into her arms ----
  const double released = atRelease + 0.25;
  EXPECT_NEAR(log.When("baby in", "seat"), released, kWhen);
  // Its arc starts where it was when it left her arms (re-parented, the same pose).
  const double seated = baby.When([&](const Pose& p) { return p.parent == &seat.GetNode(); });
  const Motion arc = baby.NextMove(seated, true, 90);
  ASSERT_TRUE(arc.Found());
  EXPECT_NEAR(arc.start, released, kWhen);
  EXPECT_NEAR(arc.Seconds(), 0.5, kWhen);
  {
    const Pose start = baby.At(arc.start), end = baby.At(arc.end);
    EXPECT_LT(glm::length(end.localPosition), 1e-4f);
    EXPECT_LT(AngleBetween(end.localRotation, engine::QuatFromEuler(seatEuler)), 0.5f);
    EXPECT_NEAR(end.scale.x, 1, 1e-4f);
    // Over the point half way across it rides 0.5 above the seat.
    const double across = baby.When(
        [&](const Pose& p) {
          return std::abs(p.localPosition.z) <= std::abs(start.localPosition.z) / 2;
        },
        arc.start);
    ASSERT_GT(across, 0);
    const Pose a = baby.At(across - kFrame), b = baby.At(across);
    const float f =
        (a.localPosition.z - start.localPosition.z / 2) / (a.localPosition.z - b.localPosition.z);
    EXPECT_NEAR(glm::mix(a.localPosition.y, b.localPosition.y, f), 0.5f, 0.03f);
    // A smooth curve through that point, no corner at the top.
    EXPECT_LT(baby.SharpestBend(arc, true), 40.0f);
    // It turns at a steady rate.
    const Pose half = baby.At(arc.start + 0.25);
    EXPECT_NEAR(AngleBetween(start.localRotation, half.localRotation),
                AngleBetween(start.localRotation, end.localRotation) / 2, 1.0f);
  }
  const double lifted = backAtRelease + 0.25;
  EXPECT_NEAR(log.When("baby in", "arms", released), lifted, kWhen);
  const double held =
      baby.When([&](const Pose& p) { return p.parent == seat.mother->babyPoint.Get(); }, released);
  const Motion lift = baby.NextMove(held, true);
  ASSERT_TRUE(lift.Found());
  EXPECT_NEAR(lift.start, lifted, kWhen);
  EXPECT_NEAR(lift.Seconds(), 0.4, kWhen);
  {
    const Pose start = baby.At(lift.start), half = baby.At(lift.start + 0.2),
               end = baby.At(lift.end);
    EXPECT_LT(glm::length(half.localPosition - start.localPosition * 0.5f), 0.01f);
    EXPECT_LT(glm::length(end.localPosition), 1e-4f);
    EXPECT_LT(AngleBetween(end.localRotation, engine::Quat(1, 0, 0, 0)), 0.5f);
    EXPECT_NEAR(end.scale.x, 1, 1e-4f);
    EXPECT_NEAR(AngleBetween(start.localRotation, half.localRotation),
                AngleBetween(start.localRotation, end.localRotation) / 2, 1.0f);
  }

  // ---- what shows when ----
  const double inArms = lifted + 0.4;
  struct Shown {
    const char* what;
    const char* value;
    double at;
  };
  const std::string needs = log.Values("needs", released - kFrame, released + kFrame).at(0);
  for (const Shown& s : {
           Shown{"icons", "shown", released},
           Shown{"needs", needs.c_str(), released},
           Shown{"labels", needs.c_str(), released},
           Shown{"icons", "hidden", lifted},
           Shown{"needs", "0/0", inArms},
           Shown{"happy faces", "3", atSpot},
           Shown{"banknotes", "3", atSpot},
           Shown{"happy faces", "0", atSpot + 3},
       }) {
    SCOPED_TRACE(std::string(s.what) + " " + s.value);
    EXPECT_NEAR(log.When(s.what, s.value, s.at - 0.5), s.at, kWhen);
  }
  EXPECT_TRUE(log.Values("angry faces", spawned, outAtGate) == std::vector<std::string>{"0"});
  // The banknotes leave from just above her, turned flat, and grow from nothing.
  ASSERT_EQ(banknotes.size(), 3u);
  for (const Spawned& b : banknotes) {
    EXPECT_LT(glm::length(b.at - (b.by + Vec3(0, 0.5f, 0))), 1e-3f) << V(b.at) << " " << V(b.by);
    EXPECT_LT(AngleBetween(b.rotation, engine::QuatFromEuler({270, 0, 0})), 0.5f);
    EXPECT_LT(glm::length(b.scale), 1e-4f);
  }

  // ---- her own steering in the pause: once the baby sits she turns toward
  // the entrance, each frame by a twelfth (5 a second) of what is left ----
  {
    const double landed = released + 0.5;
    const Vec3 at = mother.At(landed).position;
    const Vec3 to = glm::normalize(entrance - at);
    auto left = [&](double t) {
      const Vec3 f = mother.At(t).rotation * engine::kForward;
      return glm::degrees(std::acos(std::clamp(glm::dot(f, to), -1.0f, 1.0f)));
    };
    const float before = left(landed);
    ASSERT_GT(before, 30);
    for (int frames : {6, 18}) {
      SCOPED_TRACE(std::to_string(frames) + " frames after the baby sat");
      EXPECT_NEAR(left(landed + frames * kFrame), before * std::pow(1 - 5 * kFrame, frames),
                  0.02f * before);
    }
  }

  // ---- her poses, each pair at its moment ----
  struct Posed {
    const char* trigger;
    double at;
  };
  const double walksOff = released + 1;
  const std::vector<Posed> poses = {
      {"LowerWalk", seen[0].end},   {"UpperHold", seen[0].end},    // to the seat
      {"LowerHold", atRelease},     {"UpperHold", atRelease},      // the turn
      {"LowerIdle", released},      {"UpperIdle", released},       // the pause
      {"LowerWalk", walksOff},      {"UpperWalk", walksOff},       // off
      {"LowerWalk", seen[4].end},   {"UpperWalk", seen[4].end},    // back in
      {"LowerIdle", backAtRelease}, {"UpperIdle", backAtRelease},  // the turn
      {"UpperHold", lifted},                                       // the lift
      {"LowerWalk", inArms},        {"UpperHold", inArms},         // baby in her arms
      {"LowerWalk", seen[9].end},   {"UpperHold", seen[9].end},    // the next visit
  };
  std::vector<Changes::Change> got;
  for (const Changes::Change& c : log.List())
    if (c.name == "pose" && c.t <= seen[9].end + kWhen) got.push_back(c);
  ASSERT_EQ(got.size(), poses.size());
  for (size_t i = 0; i < poses.size(); ++i) {
    EXPECT_EQ(got[i].value, poses[i].trigger) << i;
    EXPECT_NEAR(got[i].t, poses[i].at, kWhen) << i << " " << poses[i].trigger;
  }
}

// Over many seeds each of the seat's draws covers its whole range and stays
// inside it: the needs 1, 2 and 3 of both kinds, the first spawn over 0 to
// 2 s, the away phase over 12 to 15 s, the checkout spot over its box, the
// four faces.
TEST(SeatDraws, EachCoversItsRangeOverManySeeds) {
  std::set<int> cookies, milk;
  std::set<std::string> faces;
  std::vector<double> spawns, aways, xs, zs;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    GameWorld g(GameWorldOptions().WithSeed(seed));
    PlayerManager& pm = *g.Player();
    // Both middle seats of the world, each through its first visit.
    struct Watch {
      BabySeat* seat;
      int step = 0;
      double shrinks = 0;
    };
    std::vector<Watch> watches{{g.Find("Seat-2")->GetComponent<BabySeat>()},
                               {g.Find("Seat-3")->GetComponent<BabySeat>()}};
    auto done = [&] {
      return std::all_of(watches.begin(), watches.end(),
                         [](const Watch& w) { return w.step == 6; });
    };
    while (!done() && g.Time() < 90) {
      g.Frame();
      for (Watch& w : watches) {
        BabySeat& seat = *w.seat;
        Node* m = seat.motherTransform.Get();
        if (w.step == 0 && m) {
          spawns.push_back(g.Time());
          ++w.step;
        } else if (w.step == 1 && seat.requiredCookie > 0) {
          cookies.insert(seat.requiredCookie);
          milk.insert(seat.requiredMilk);
          // Each icon's count shows its own need.
          EXPECT_EQ(CountLabel(seat, 1), std::to_string(seat.requiredCookie));
          EXPECT_EQ(CountLabel(seat, 0), std::to_string(seat.requiredMilk));
          ++w.step;
        } else if (w.step == 2 && std::abs(m->LocalScale().x - 1) > 1e-4f) {
          w.shrinks = g.Time() - kFrame;  // the frame before its first change
          ++w.step;
        } else if (w.step == 3 && m->LocalScale().x < 1e-4f) {
          ++w.step;
        } else if (w.step == 4 && m->LocalScale().x > 1e-4f) {
          aways.push_back(g.Time() - kFrame - w.shrinks);
          ++w.step;
        } else if (w.step == 5 && Emojis(*seat.mother, "emojis/") > 0) {
          // She pays standing on her checkout spot.
          const Vec3 off = m->Position() - pm.checkOutPoint->Position();
          xs.push_back(off.x);
          zs.push_back(off.z);
          for (Node* slot : seat.mother->emojiSlots->Children())
            for (Node* e : slot->Children()) faces.insert(e->Name());
          ++w.step;
        }
      }
    }
    ASSERT_TRUE(done()) << "seed " << seed;
  }
  // Draws from 1 to 3, both ends included.
  EXPECT_EQ(cookies, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(milk, (std::set<int>{1, 2, 3}));
  // Nobody fed these babies: every one of the four angry faces, and no other.
  EXPECT_EQ(faces, (std::set<std::string>{"emojis/angry-0", "emojis/angry-1", "emojis/angry-2",
                                          "emojis/angry-3"}));
  struct Range {
    const char* what;
    std::vector<double> values;
    double min, max;
  };
  for (const Range& r : {Range{"first spawn", spawns, 0, 2}, Range{"away", aways, 12, 15},
                         Range{"spot x", xs, -0.5, 1}, Range{"spot z", zs, -1, 0.5}}) {
    SCOPED_TRACE(r.what);
    const auto [lo, hi] = std::minmax_element(r.values.begin(), r.values.end());
    EXPECT_GE(*lo, r.min - kWhen);
    EXPECT_LE(*hi, r.max + kWhen);
    // Near both ends: within a tenth of the range.
    EXPECT_LT(*lo, r.min + (r.max - r.min) / 10);
    EXPECT_GT(*hi, r.max - (r.max - r.min) / 10);
  }
}

}  // namespace
