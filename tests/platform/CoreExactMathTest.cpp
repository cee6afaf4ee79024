// The simulation's own trigonometry against the C library's: within a couple
// of ulp over the ranges a game uses, and the C library's answers at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include "platform/core/ExactMath.h"
#include "platform/core/Math.h"

using namespace engine;

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The nearest float to pi lies slightly above it, so the sine of this value is about -8.7e-8 and
// not 0. Expectations at multiples of it have to allow for that.
constexpr float kPiF = std::numbers::pi_v<float>;

// Floats in order, so that the distance of two is their ulps apart.
int64_t Ordered(float f) {
  int32_t i;
  // Copying the bytes reads the bit pattern without breaking the aliasing rules, as a pointer cast
  // would.
  std::memcpy(&i, &f, sizeof i);
  // Floats store sign and magnitude, so the negative half is mirrored to make the integers rise
  // with the values. Both zeros map to 0, and the smallest negative denormal to -1. 1.0f is
  // 0x3f800000 and its upper neighbour 0x3f800001, one apart.
  return i < 0 ? -static_cast<int64_t>(i & 0x7fffffff) : i;
}

// The 64-bit difference cannot overflow even between the largest negative and positive floats.
// Zero and minus zero come out 0 apart, and a NaN yields a meaningless number, so callers test
// signs and NaN separately.
int64_t UlpsApart(float a, float b) {
  const int64_t d = Ordered(a) - Ordered(b);
  return d < 0 ? -d : d;
}

struct Range {
  const char* name;
  float from, to;
};

using Unary = float (*)(float);
using Reference = double (*)(double);

struct UnaryCase {
  const char* name;
  Unary ours;
  Reference theirs;
  // The loop visits all five entries, so a case listing fewer would also run a zeroed range with a
  // null name.
  Range ranges[5];
};

// Worst ulps of ours against the double C library rounded once, over 20001
// evenly spread points of each range.
TEST(ExactMath, UnaryFunctionsStayWithinTwoUlpOverTheirRanges) {
  // The lambdas take double so that the reference is computed in double, leaving the rounding to
  // float as practically its only error.
  const UnaryCase cases[] = {
      {"sin",
       ExactMath::Sin,
       [](double x) { return std::sin(x); },
       {{"pi", -kPiF, kPiF},
        {"tiny", -1e-3f, 1e-3f},
        {"ten", -10, 10},
        {"walk", -1e4f, 1e4f},
        {"far", 1e5f, 1e6f}}},
      {"cos",
       ExactMath::Cos,
       [](double x) { return std::cos(x); },
       {{"pi", -kPiF, kPiF},
        {"tiny", -1e-3f, 1e-3f},
        {"ten", -10, 10},
        {"walk", -1e4f, 1e4f},
        {"far", -1e6f, -1e5f}}},
      {"tan",
       ExactMath::Tan,
       [](double x) { return std::tan(x); },
       {{"quarter", -0.78f, 0.78f},
        {"near half", 1.5f, 1.57f},
        {"ten", -10, 10},
        {"walk", -1e4f, 1e4f},
        {"tiny", -1e-4f, 1e-4f}}},
      {"atan",
       ExactMath::Atan,
       [](double x) { return std::atan(x); },
       {{"one", -1, 1},
        {"ten", -10, 10},
        {"huge", -1e30f, 1e30f},
        {"tiny", -1e-5f, 1e-5f},
        {"near one", 0.9f, 1.1f}}},
      {"asin",
       ExactMath::Asin,
       [](double x) { return std::asin(x); },
       {{"all", -1, 1},
        {"near one", 0.999f, 1},
        {"near minus one", -1, -0.999f},
        {"tiny", -1e-5f, 1e-5f},
        {"half", 0.4f, 0.6f}}},
      {"acos",
       ExactMath::Acos,
       [](double x) { return std::acos(x); },
       {{"all", -1, 1},
        {"near one", 0.999f, 1},
        {"near minus one", -1, -0.999f},
        {"tiny", -1e-5f, 1e-5f},
        {"half", 0.4f, 0.6f}}},
  };
  for (const UnaryCase& c : cases) {
    for (const Range& r : c.ranges) {
      int64_t worst = 0;
      float at = r.from;
      for (int i = 0; i <= 20000; ++i) {
        // Both ends are included: i = 0 gives from and i = 20000 gives to. Over -1e4 to 1e4 the
        // points are 1 apart, over -10 to 10 they are 0.001 apart.
        const float x = r.from + (r.to - r.from) * (static_cast<float>(i) / 20000);
        // Widening x to double is exact, so both functions see the same argument.
        const int64_t d = UlpsApart(c.ours(x), static_cast<float>(c.theirs(x)));
        if (d > worst) worst = d, at = x;
      }
      EXPECT_LE(worst, 2) << c.name << " over " << r.name << ", worst at " << at;
    }
  }
}

TEST(ExactMath, EdgesAnswerAsTheCLibrary) {
  // Where float pi matters, the wanted value comes from the C library at that same float: half of
  // kPiF is just past the pole, so its tangent is large and negative, and its cosine is a tiny
  // negative number.
  struct Case {
    const char* name;
    Unary f;
    float x, want;  // NaN: NaN wanted
  } cases[] = {
      {"sin 0", ExactMath::Sin, 0, 0},
      {"sin -0", ExactMath::Sin, -0.0f, -0.0f},
      {"sin pi", ExactMath::Sin, kPiF, std::sin(kPiF)},
      {"sin -pi", ExactMath::Sin, -kPiF, std::sin(-kPiF)},
      {"sin half pi", ExactMath::Sin, kPiF / 2, 1},
      {"sin denormal", ExactMath::Sin, 1e-40f, 1e-40f},
      {"sin inf", ExactMath::Sin, kInf, kNan},
      {"sin nan", ExactMath::Sin, kNan, kNan},
      {"cos 0", ExactMath::Cos, 0, 1},
      {"cos pi", ExactMath::Cos, kPiF, -1},
      {"cos -pi", ExactMath::Cos, -kPiF, -1},
      {"cos half pi", ExactMath::Cos, kPiF / 2, std::cos(kPiF / 2)},
      {"cos -inf", ExactMath::Cos, -kInf, kNan},
      {"tan 0", ExactMath::Tan, 0, 0},
      {"tan half pi", ExactMath::Tan, kPiF / 2, std::tan(kPiF / 2)},
      {"tan nan", ExactMath::Tan, kNan, kNan},
      {"atan inf", ExactMath::Atan, kInf, kPiF / 2},
      {"atan -inf", ExactMath::Atan, -kInf, -kPiF / 2},
      {"atan 1", ExactMath::Atan, 1, kPiF / 4},
      {"atan -0", ExactMath::Atan, -0.0f, -0.0f},
      {"atan nan", ExactMath::Atan, kNan, kNan},
      {"asin 1", ExactMath::Asin, 1, kPiF / 2},
      {"asin -1", ExactMath::Asin, -1, -kPiF / 2},
      {"asin past 1", ExactMath::Asin, 1.0001f, kNan},
      {"asin nan", ExactMath::Asin, kNan, kNan},
      {"acos 1", ExactMath::Acos, 1, 0},
      {"acos -1", ExactMath::Acos, -1, kPiF},
      {"acos 0", ExactMath::Acos, 0, kPiF / 2},
      {"acos past -1", ExactMath::Acos, -1.5f, kNan},
  };
  for (const Case& c : cases) {
    const float got = c.f(c.x);
    // NaN equals nothing, itself included, so it must be branched on before any distance is taken.
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(got)) << c.name << " gave " << got;
    } else {
      EXPECT_LE(UlpsApart(got, c.want), 1) << c.name << " gave " << got << ", want " << c.want;
      // The ulp distance cannot tell 0 from -0; this check does, as for the sine of -0.
      EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.name;
    }
  }
}

TEST(ExactMath, Atan2CoversEveryQuadrantAndTheSignsOfZerosAndInfinities) {
  int64_t worst = 0;
  // The angle depends only on the ratio of y to x, but squares of 1e30 overflow a float and
  // squares of 1e-30 underflow.
  for (float radius : {1e-30f, 1e-3f, 1.0f, 7.5f, 1e4f, 1e30f}) {
    for (int i = 0; i <= 4000; ++i) {
      const double a = -std::numbers::pi + 2 * std::numbers::pi * i / 4000;
      // Rounding the point to float shifts its angle, so the reference is taken from the rounded y
      // and x and not from a. At radius 1e-30 and i = 0, y rounds to -0, which must give minus pi.
      const float y = static_cast<float>(radius * std::sin(a));
      const float x = static_cast<float>(radius * std::cos(a));
      const int64_t d =
          UlpsApart(ExactMath::Atan2(y, x), static_cast<float>(std::atan2(double(y), double(x))));
      worst = std::max(worst, d);
    }
  }
  EXPECT_LE(worst, 2);

  // All 49 pairs are tried. The signs of zeros pick the answer: (0, -0) gives pi, (-0, -0) minus
  // pi, and two infinities give odd multiples of a quarter pi.
  const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, kInf, -kInf, 1e-40f};
  for (float y : edges) {
    for (float x : edges) {
      const float want = std::atan2(y, x), got = ExactMath::Atan2(y, x);
      EXPECT_LE(UlpsApart(got, want), 1) << "atan2(" << y << ", " << x << ") gave " << got;
      EXPECT_EQ(std::signbit(got), std::signbit(want)) << "atan2(" << y << ", " << x << ")";
    }
  }
  EXPECT_TRUE(std::isnan(ExactMath::Atan2(kNan, 1)));
  EXPECT_TRUE(std::isnan(ExactMath::Atan2(1, kNan)));
}

TEST(ExactMath, HugeAnglesStayInRangeAndHypotDoesNotOverflow) {
  for (float x : {1e7f, -3e9f, 1e20f, 3.4e38f, -3.4e38f}) {
    for (Unary f : {ExactMath::Sin, ExactMath::Cos}) {
      const float v = f(x);
      // Only the range is checked here, not accuracy. A NaN fails too, since both comparisons are
      // then false.
      EXPECT_TRUE(v >= -1 && v <= 1) << x << " gave " << v;
    }
  }
  EXPECT_FLOAT_EQ(ExactMath::Hypot(3, -4), 5);
  // Squared directly, 3e30 would overflow to infinity, though the result fits a float easily.
  EXPECT_FLOAT_EQ(ExactMath::Hypot(3e30f, 4e30f), 5e30f);
  EXPECT_EQ(ExactMath::Hypot(0, -0.0f), 0);
}

// The engine's own quaternion helpers agree with glm's, whose trigonometry
// is the C library's.
TEST(ExactMath, AngleAxisAndSlerpAgreeWithGlm) {
  const Vec3 axes[] = {kUp, kRight, glm::normalize(Vec3(1, 2, -3))};
  for (const Vec3& axis : axes) {
    for (float angle : {0.0f, 0.3f, -1.2f, kPiF, 2 * kPiF, 10.0f}) {
      const Quat ours = AngleAxis(angle, axis), theirs = glm::angleAxis(angle, axis);
      // Components are compared as they stand, so a quaternion of opposite sign fails although it
      // is the same rotation. A full turn must therefore give w near -1, not 1.
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(ours[i], theirs[i], 1e-6f) << angle;
    }
  }
  // The third pair has a negative dot product, about -0.98, so glm negates the target and t = 1
  // ends on its opposite. In the fourth the angle is almost 0, where dividing by its sine would
  // lose precision.
  struct Case {
    Quat from, to;
  } cases[] = {
      {Quat(1, 0, 0, 0), glm::angleAxis(2.0f, kUp)},
      {glm::angleAxis(0.5f, kRight), glm::angleAxis(-2.5f, axes[2])},
      {Quat(1, 0, 0, 0), -glm::angleAxis(0.4f, kUp)},              // the short way round
      {glm::angleAxis(1.0f, kUp), glm::angleAxis(1.00001f, kUp)},  // nearly one: linear
  };
  for (const Case& c : cases) {
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
      const Quat ours = Slerp(c.from, c.to, t), theirs = glm::slerp(c.from, c.to, t);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(ours[i], theirs[i], 1e-6f) << t;
    }
  }
}

}  // namespace
