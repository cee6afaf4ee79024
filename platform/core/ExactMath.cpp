#include "platform/core/ExactMath.h"

#include <cmath>  // signbit, copysign and sqrt only: bit operations and an IEEE-exact root
#include <limits>

namespace engine {

namespace {

constexpr double kPi = ExactMath::kPi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi / 2 in three parts of 33 bits: n times a part is exact for |n| < 2^20.
constexpr double kPio2a = 1.57079632673412561417e+00;
constexpr double kPio2b = 6.07710050630396597660e-11;
constexpr double kPio2c = 2.02226624871116645580e-21;

bool IsNan(double x) {
  return x != x;
}
bool IsInf(double x) {
  return x - x != 0 && !IsNan(x);
}

// Nearest integer, ties to even, by the rounding of the addition itself.
double Nearest(double v) {
  constexpr double kShift = 6755399441055744.0;                        // 1.5 * 2^52
  if (!(v < 4503599627370496.0 && v > -4503599627370496.0)) return v;  // already whole
  return v >= 0 ? (v + kShift) - kShift : (v - kShift) + kShift;
}

// x less a whole number n of pi / 2, in [-pi / 4, pi / 4]; n mod 4 in quadrant.
double Reduce(double x, int& quadrant) {
  double n = 0, r = x;
  // One pass for every angle a game uses; a huge one takes a pass or two more
  // (its digits are lost by then, but it lands in range).
  for (int pass = 0; pass < 4 && !(r <= kPi / 4 && r >= -kPi / 4); ++pass) {
    const double m = Nearest(r * kTwoOverPi);
    r = ((r - m * kPio2a) - m * kPio2b) - m * kPio2c;
    n += m;
  }
  const double q = n - 4 * Nearest((n - 1.5) / 4);  // n / 4 and its multiple are exact
  quadrant = static_cast<int>(q) & 3;
  return r;
}

// Taylor series on [-pi / 4, pi / 4]: the first term left out is below 1e-16.
double SinKernel(double r) {
  const double r2 = r * r;
  double p = 1.0 / 1307674368000.0;  // 1/15!
  p = p * -r2 + 1.0 / 6227020800.0;
  p = p * -r2 + 1.0 / 39916800.0;
  p = p * -r2 + 1.0 / 362880.0;
  p = p * -r2 + 1.0 / 5040.0;
  p = p * -r2 + 1.0 / 120.0;
  p = p * -r2 + 1.0 / 6.0;
  return r - r * r2 * p;
}

double CosKernel(double r) {
  const double r2 = r * r;
  double p = 1.0 / 20922789888000.0;  // 1/16!
  p = p * -r2 + 1.0 / 87178291200.0;
  p = p * -r2 + 1.0 / 479001600.0;
  p = p * -r2 + 1.0 / 3628800.0;
  p = p * -r2 + 1.0 / 40320.0;
  p = p * -r2 + 1.0 / 720.0;
  p = p * -r2 + 1.0 / 24.0;
  p = p * -r2 + 1.0 / 2.0;
  return 1 - r2 * p;
}

double SinD(double x) {
  if (x == 0) return x;  // keeps the sign of a zero
  if (IsNan(x) || IsInf(x)) return x - x;
  int q;
  const double r = Reduce(x, q);
  switch (q) {
    case 0:
      return SinKernel(r);
    case 1:
      return CosKernel(r);
    case 2:
      return -SinKernel(r);
    default:
      return -CosKernel(r);
  }
}

double CosD(double x) {
  if (IsNan(x) || IsInf(x)) return x - x;
  int q;
  const double r = Reduce(x, q);
  switch (q) {
    case 0:
      return CosKernel(r);
    case 1:
      return -SinKernel(r);
    case 2:
      return -CosKernel(r);
    default:
      return SinKernel(r);
  }
}

double AtanD(double x) {
  if (IsNan(x) || x == 0) return x;
  const bool negative = x < 0;
  double a = negative ? -x : x;
  const bool inverted = a > 1;
  if (inverted) a = 1 / a;
  // Halve the angle twice (tan(t / 2) = t / (1 + sqrt(1 + t^2))): at most tan(pi / 16).
  a = a / (1 + std::sqrt(1 + a * a));
  a = a / (1 + std::sqrt(1 + a * a));
  const double a2 = a * a;
  double p = 1.0 / 27;
  for (int k = 25; k >= 3; k -= 2) p = p * -a2 + 1.0 / k;
  double t = 4 * (a - a * a2 * p);
  if (inverted) t = kHalfPi - t;
  return negative ? -t : t;
}

double Atan2D(double y, double x) {
  if (IsNan(x) || IsNan(y)) return x + y;
  if (y == 0) return std::signbit(x) ? std::copysign(kPi, y) : y;
  if (x == 0) return std::copysign(kHalfPi, y);
  if (IsInf(x)) {
    if (IsInf(y)) return std::copysign(x > 0 ? kPi / 4 : 3 * kPi / 4, y);
    return x > 0 ? std::copysign(0.0, y) : std::copysign(kPi, y);
  }
  if (IsInf(y)) return std::copysign(kHalfPi, y);
  const double ay = y < 0 ? -y : y, ax = x < 0 ? -x : x;
  if (ay <= ax) {
    const double a = AtanD(y / x);
    return x > 0 ? a : a + std::copysign(kPi, y);
  }
  return std::copysign(kHalfPi, y) - AtanD(x / y);
}

}  // namespace

float ExactMath::Sin(float x) {
  return static_cast<float>(SinD(x));
}

float ExactMath::Cos(float x) {
  return static_cast<float>(CosD(x));
}

float ExactMath::Tan(float x) {
  if (x == 0) return x;
  if (IsNan(x) || IsInf(x)) return x - x;
  int q;
  const double r = Reduce(x, q);
  const double s = SinKernel(r), c = CosKernel(r);
  return static_cast<float>((q & 1) ? -c / s : s / c);
}

float ExactMath::Atan(float x) {
  return static_cast<float>(AtanD(x));
}

float ExactMath::Atan2(float y, float x) {
  return static_cast<float>(Atan2D(y, x));
}

float ExactMath::Asin(float x) {
  if (!(x <= 1 && x >= -1)) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  return static_cast<float>(Atan2D(d, std::sqrt((1 - d) * (1 + d))));
}

float ExactMath::Acos(float x) {
  if (!(x <= 1 && x >= -1)) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  return static_cast<float>(Atan2D(std::sqrt((1 - d) * (1 + d)), d));
}

float ExactMath::Hypot(float x, float y) {
  const double a = x, b = y;
  return static_cast<float>(std::sqrt(a * a + b * b));
}

}  // namespace engine
