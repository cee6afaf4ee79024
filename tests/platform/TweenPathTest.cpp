// Path tweens: waypoints, constant speed, look-ahead, local space, waypoint notices.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/platform/TweenFixture.h"

namespace engine {
namespace {

class TweenPathTest : public TweenFixture {
 protected:
  // Every frame's position until the tween ends.
  std::vector<Vec3> Record(Node& n, const Tween& t) {
    std::vector<Vec3> out{n.Position()};
    while (t.IsActive()) {
      run.Frame();
      out.push_back(n.Position());
    }
    return out;
  }
  static float Step(const std::vector<Vec3>& p, size_t i) { return glm::length(p[i] - p[i - 1]); }
};

TEST_F(TweenPathTest, CatmullRomPassesEveryWaypointAtConstantSpeed) {
  // Segments of very different lengths: a curve timed by segment would race on the long ones.
  const std::vector<Vec3> points = {{1, 0, 0}, {1, 0, 6}, {2, 1, 6}, {8, 0, 9}};
  Node& n = MakeNode();
  std::vector<int> reached;
  std::vector<float> missBy;
  Tween t =
      Tweens::Path(n, points, 3, PathType::CatmullRom).SetEase(Ease::Linear).OnWaypoint([&](int i) {
        reached.push_back(i);
        missBy.push_back(glm::length(n.Position() - points[i]));
      });
  const std::vector<Vec3> p = Record(n, t);
  ASSERT_EQ(p.size(), 181u);
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3}));

  float total = 0;
  float longest = 0;
  float shortest = 1e9f;
  for (size_t i = 1; i < p.size(); ++i) {
    total += Step(p, i);
    longest = std::max(longest, Step(p, i));
    shortest = std::min(shortest, Step(p, i));
  }
  // Ten samples a segment leave a ripple within a sample, not across the path:
  // each quarter of the time covers a quarter of the length.
  const float mean = total / 180.0f;
  EXPECT_LT(longest, mean * 1.2f);
  EXPECT_GT(shortest, mean * 0.8f);
  for (size_t q = 0; q < 4; ++q) {
    float covered = 0;
    for (size_t i = q * 45 + 1; i <= q * 45 + 45; ++i) covered += Step(p, i);
    EXPECT_NEAR(covered, total / 4, total * 0.01f) << q;
  }
  // Each waypoint is reported in the frame that reaches it, no more than a step past it.
  for (float d : missBy) EXPECT_LE(d, longest * 1.01f);
  // And the curve truly runs through each one, not just near.
  for (const Vec3& w : points) {
    float nearest = 1e9f;
    for (const Vec3& q : p) nearest = std::min(nearest, glm::length(q - w));
    EXPECT_LE(nearest, longest * 0.51f);
  }
  ExpectNear(p.back(), points.back());
}

TEST_F(TweenPathTest, ZeroLengthFirstSegmentFlies) {
  const Vec3 a(2, 0.3f, 1);
  const Vec3 s(5, 0, 3);
  const Vec3 m((a.x + s.x) / 2, s.y + 0.4f, (a.z + s.z) / 2);
  Node& note = MakeNode(a);
  bool landed = false;
  Tween t = Tweens::Path(note, {a, m, s}, 0.4f, PathType::CatmullRom)
                .SetEase(Ease::Linear)
                .OnComplete([&] { landed = true; });
  const std::vector<Vec3> p = Record(note, t);
  EXPECT_EQ(p.size(), 25u);
  EXPECT_TRUE(landed);
  float highest = -1e9f;
  for (const Vec3& q : p) {
    ASSERT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
    highest = std::max(highest, q.y);
  }
  EXPECT_NEAR(highest, m.y, 0.02f);
  ExpectNear(p.back(), s);

  // Straight segments through a repeated point, and a path of one repeated point.
  Node& still = MakeNode(a);
  Tween u = Tweens::Path(still, {a, a}, 0.2f);
  for (const Vec3& q : Record(still, u)) ExpectNear(q, a);
}

// A kid's walk: a closed pass that starts and ends on its first waypoint, two
// passes, a pause at every reported waypoint. Each arrival is told once, in its
// own frame, so every report pauses the walk (two in one frame would cancel).
TEST_F(TweenPathTest, TwoPassClosedPathTellsEachArrivalOnce) {
  const std::vector<Vec3> w = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}, {0, 0, 0}};
  Node& kid = MakeNode(w[0]);
  struct Report {
    int index;
    int64_t frame;
    Vec3 at;
  };
  std::vector<Report> reports;
  Tween path;
  int pausedFrames = 0;
  path = Tweens::Path(kid, w, 8).SetEase(Ease::Linear).SetLoops(2).OnWaypoint([&](int i) {
    reports.push_back({i, world.GetTime().frameCount, kid.Position()});
    path.TogglePause();
  });
  bool completed = false;
  path.OnComplete([&] { completed = true; });
  for (int frame = 0; frame < 60 * 60 && path.IsActive(); ++frame) {
    run.Frame();
    if (path.IsActive() && !path.IsPlaying() && ++pausedFrames == 30) {
      pausedFrames = 0;
      path.TogglePause();
    }
  }
  EXPECT_TRUE(completed);
  std::vector<int> order;
  for (const Report& r : reports) order.push_back(r.index);
  // The start is told once, at the first step; the second pass starts where the
  // first ended, and that arrival was told as the last waypoint.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 1, 2, 3, 4}));
  for (size_t k = 1; k < reports.size(); ++k)
    EXPECT_GE(reports[k].frame - reports[k - 1].frame, 30) << "report " << k;
  // Each report comes within a step of its waypoint (16 units in 8 s: 1/30 a step).
  for (const Report& r : reports)
    EXPECT_LE(glm::length(r.at - w[r.index]), 2.0f / 60.0f + 1e-4f) << r.index;
  ExpectNear(kid.Position(), w[0]);
}

// Which waypoints are told, for paths that start away from or on their first
// waypoint, repeat a point, loop or come back.
TEST_F(TweenPathTest, WaypointReportsByShapeAndLoops) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;  // the node starts at the origin
    int loops;
    LoopType type;
    std::vector<int> told;
  };
  const Case cases[] = {
      {"away from the start, each pass",
       {{2, 0, 0}, {2, 0, 2}},
       2,
       LoopType::Restart,
       {0, 1, 0, 1}},
      {"start waypoint, first pass only",
       {{0, 0, 0}, {2, 0, 0}},
       3,
       LoopType::Restart,
       {0, 1, 1, 1}},
      {"a repeated point is one arrival",
       {{2, 0, 0}, {2, 0, 0}, {2, 0, 2}},
       1,
       LoopType::Restart,
       {0, 2}},
      {"coming back tells nothing", {{2, 0, 0}, {2, 0, 2}}, 3, LoopType::PingPong, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node& n = MakeNode();
    std::vector<int> told;
    std::vector<int64_t> frames;
    Tween t = Tweens::Path(n, c.points, 1).SetLoops(c.loops, c.type).OnWaypoint([&](int i) {
      told.push_back(i);
      frames.push_back(world.GetTime().frameCount);
    });
    Record(n, t);
    EXPECT_EQ(told, c.told);
    EXPECT_TRUE(std::adjacent_find(frames.begin(), frames.end()) == frames.end())
        << "two reports in one frame";
    n.Destroy();
  }
}

// The point at arc length d along (0,0,0) -> (10,0,0) -> (10,0,10).
Vec3 OnL(float d) {
  return d <= 10 ? Vec3(d, 0, 0) : Vec3(10, 0, std::min(d, 20.0f) - 10);
}

TEST_F(TweenPathTest, LookAheadFacesAlongThePath) {
  Node& n = MakeNode();
  Tween t = Tweens::Path(n, {Vec3(10, 0, 0), Vec3(10, 0, 10)}, 2)
                .SetEase(Ease::Linear)
                .SetLookAhead(0.05f);
  for (int frame = 1; frame < 114; ++frame) {  // until the look-ahead point reaches the end
    run.Frame();
    const float u = frame / 120.0f;
    const Vec3 want = glm::normalize(OnL((u + 0.05f) * 20) - OnL(u * 20));
    ASSERT_NEAR(glm::dot(n.Forward(), want), 1.0f, 1e-3f) << frame;
    ASSERT_NEAR(glm::dot(n.Up(), kUp), 1.0f, 1e-3f) << frame;
  }
  run.Frames(10);
  EXPECT_FALSE(t.IsActive());
  ExpectNear(n.Forward(), kForward);  // keeps the last heading at the end

  Node& plain = MakeNode();
  plain.SetEulerAngles({0, 30, 0});
  const Quat before = plain.Rotation();
  Tweens::Path(plain, {Vec3(10, 0, 0), Vec3(10, 0, 10)}, 1);
  run.Frames(30);
  EXPECT_NEAR(std::abs(glm::dot(plain.Rotation(), before)), 1.0f, 1e-5f);
}

TEST_F(TweenPathTest, LocalPathEndsInTheParentsSpace) {
  Node& seat = MakeNode({3, 1, -2});
  seat.SetEulerAngles({0, 90, 0});
  Node& baby = MakeNode(Vec3(0), &seat);
  baby.SetLocalPosition({4, 0, 2});
  Tweens::LocalPath(baby, {Vec3(2, 0.5f, 1), Vec3(0)}, 0.5f, PathType::CatmullRom)
      .SetEase(Ease::Linear);
  run.Frames(15);
  EXPECT_GT(baby.LocalPosition().y, 0.3f);
  seat.SetPosition({0, 0, 0});  // the parent moves meanwhile; the path stays local
  run.Frames(15);
  ExpectNear(baby.LocalPosition(), Vec3(0));
  ExpectNear(baby.Position(), Vec3(0));
}

}  // namespace
}  // namespace engine
