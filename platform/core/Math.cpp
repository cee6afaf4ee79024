#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/ExactMath.h"

namespace engine {

Quat QuatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = AngleAxis(r.x, kRight);
  const Quat qy = AngleAxis(r.y, kUp);
  const Quat qz = AngleAxis(r.z, kForward);
  return glm::normalize(qy * qx * qz);
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 359.9995f) a = 0;
  return a;
}

Vec3 EulerFromQuat(const Quat& qIn) {
  const Quat q = glm::normalize(qIn);
  // R = Ry * Rx * Rz; read X from the forward vector's y, then Y and Z.
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  const float sx = -m[2][1];
  const float x = ExactMath::Asin(std::clamp(sx, -1.0f, 1.0f));
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = ExactMath::Atan2(m[2][0], m[2][2]);
    z = ExactMath::Atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into Y.
    y = ExactMath::Atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // Looking straight along up: pick any right.
    r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Vec3 SlerpVector(const Vec3& from, const Vec3& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = glm::length(from);
  const float lb = glm::length(to);
  if (la < 1e-6f || lb < 1e-6f) return from + (to - from) * t;
  const Vec3 a = from / la;
  const Vec3 b = to / lb;
  const float len = la + (lb - la) * t;
  const float cosv = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  const float angle = ExactMath::Acos(cosv);
  if (angle < 1e-5f) return glm::normalize(a + (b - a) * t) * len;
  Vec3 axis = glm::cross(a, b);
  if (glm::dot(axis, axis) < 1e-12f) {
    // Opposite directions: turn about the vertical, as a character turns
    // round (a turn about a level axis would tip it over and, with pitch
    // cleared, leave it facing away for good); about a level axis only for
    // vectors pointing up or down.
    axis = std::abs(a.y) < 0.9f ? kUp - a * a.y : glm::cross(a, kRight);
  }
  axis = glm::normalize(axis);
  const Vec3 dir = AngleAxis(angle * t, axis) * a;
  return dir * len;
}

Quat AngleAxis(float radians, const Vec3& axis) {
  const float half = radians * 0.5f;
  return Quat(ExactMath::Cos(half), axis * ExactMath::Sin(half));
}

Quat Slerp(const Quat& from, const Quat& to, float t) {
  Quat z = to;
  float cosTheta = glm::dot(from, to);
  if (cosTheta < 0) {  // the long way round otherwise
    z = -to;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 1 - std::numeric_limits<float>::epsilon()) {
    // Nearly one rotation: sin(angle) would be near zero below.
    return Quat(glm::mix(from.w, z.w, t), glm::mix(from.x, z.x, t), glm::mix(from.y, z.y, t),
                glm::mix(from.z, z.z, t));
  }
  const float angle = ExactMath::Acos(cosTheta);
  return (ExactMath::Sin((1 - t) * angle) * from + ExactMath::Sin(t * angle) * z) /
         ExactMath::Sin(angle);
}

}  // namespace engine
