// ExactMath: the transcendental functions of the simulation, computed with
// plain +, -, *, / and sqrt only (which IEEE rounds alike everywhere), never
// with the C library's. Maths libraries round the last bit of sin, atan2 and
// the like each their own way, so a play recorded by one build (the web's)
// drifted from its replay on another (the desktop's) over a minute or so.
// Works in double and rounds once to float: within an ulp or two of the
// correctly rounded result over the ranges a game uses (angles up to about a
// million radians; beyond that the result stays in [-1, 1] but loses digits).
#pragma once

namespace engine {

class ExactMath {
 public:
  static constexpr double kPi = 3.14159265358979323846;

  static float Sin(float x);  // NaN for NaN and infinities
  static float Cos(float x);
  static float Tan(float x);
  static float Atan(float x);
  static float Atan2(float y, float x);  // signs of zeros and infinities as the C library's
  static float Asin(float x);            // NaN outside [-1, 1]
  static float Acos(float x);
  static float Hypot(float x, float y);  // sqrt(x * x + y * y), in double so it never overflows
};

}  // namespace engine
