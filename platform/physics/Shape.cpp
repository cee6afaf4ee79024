#include "platform/physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kEps = 1e-7f;

// Closest points of segments p1q1 and p2q2 (Ericson, Real-Time Collision Detection 5.1.9);
// returns the squared distance.
float SegmentSegmentDist2(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= kEps && e <= kEps) return glm::dot(r, r);
  if (a <= kEps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const Vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(diff, diff);
}

// Squared distance of a point given in box-local coordinates to the box.
float PointBoxDist2(const Vec3& local, const Vec3& half) {
  float d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const float excess = std::abs(local[i]) - half[i];
    if (excess > 0) d2 += excess * excess;
  }
  return d2;
}

Vec3 ToBoxLocal(const Vec3& p, const Vec3& center, const Vec3 axes[3]) {
  const Vec3 d = p - center;
  return {glm::dot(d, axes[0]), glm::dot(d, axes[1]), glm::dot(d, axes[2])};
}

// Whether segment ab comes closer than sqrt(r2) to a box. The distance to a
// convex set is convex along the segment, so a golden-section search finds its
// minimum; the answer is the search's. Two shortcuts give that same answer
// without it: an end point already close enough (the search keeps the best of
// its points, the ends among them), and a gap on the box's axes too wide for
// any point of the segment to come close, with room for rounding.
bool SegmentNearBox(const Vec3& a, const Vec3& b, const Vec3& center, const Vec3 axes[3],
                    const Vec3& half, float r2) {
  const Vec3 la = ToBoxLocal(a, center, axes), lb = ToBoxLocal(b, center, axes);
  auto f = [&](float t) { return PointBoxDist2(la + (lb - la) * t, half); };
  const Vec3 d = lb - la;
  if (glm::dot(d, d) <= kEps) return f(0) < r2;
  const float f0 = f(0), f1End = f(1);
  if (f0 < r2 || f1End < r2) return true;
  float gap2 = 0;
  for (int i = 0; i < 3; ++i) {
    const float lo = std::min(la[i], lb[i]), hi = std::max(la[i], lb[i]);
    const float slack = 8 * std::numeric_limits<float>::epsilon() *
                        (std::abs(la[i]) + std::abs(lb[i]) + std::abs(half[i]));
    const float gap = std::max({0.0f, lo - half[i], -half[i] - hi}) - slack;
    if (gap > 0) gap2 += gap * gap;
  }
  if (gap2 >= r2 * 1.0001f) return false;
  constexpr float kInvPhi = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kInvPhi * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kInvPhi * (hi - lo);
      f2 = f(x2);
    }
  }
  return std::min({f0, f1End, f1, f2}) < r2;
}

// Separating-axis test of two oriented boxes; touching faces count as separated.
bool BoxBoxOverlap(const Shape& A, const Shape& B) {
  // The face axes use exact |R| so that touching faces separate; the edge axes add a
  // little, or parallel edges would give a zero axis that separates anything.
  float R[3][3], absR[3][3], absRe[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(A.Axis(i), B.Axis(j));
      absR[i][j] = std::abs(R[i][j]);
      absRe[i][j] = absR[i][j] + 1e-6f;
    }
  const Vec3 d = B.Center() - A.Center();
  const Vec3 t{glm::dot(d, A.Axis(0)), glm::dot(d, A.Axis(1)), glm::dot(d, A.Axis(2))};
  const Vec3& a = A.HalfExtents();
  const Vec3& b = B.HalfExtents();
  for (int i = 0; i < 3; ++i) {
    const float ra = a[i], rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
    if (std::abs(t[i]) >= ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j], rb = b[j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >= ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = a[i1] * absRe[i2][j] + a[i2] * absRe[i1][j];
      const float rb = b[j1] * absRe[i][j2] + b[j2] * absRe[i][j1];
      const float dist = std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
      if (dist >= ra + rb) return false;
    }
  }
  return true;
}

Vec2 ClosestOnSegment2(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= kEps) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

}  // namespace

Shape Shape::Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  Shape s;
  s.kind_ = Kind::Box;
  s.center_ = center;
  const glm::mat3 m = glm::mat3_cast(rotation);
  s.axes_[0] = m[0];
  s.axes_[1] = m[1];
  s.axes_[2] = m[2];
  s.half_ = glm::abs(halfExtents);
  s.ComputeBounds();
  return s;
}

Shape Shape::Sphere(const Vec3& center, float radius) {
  return Capsule(center, center, radius);
}

Shape Shape::Capsule(const Vec3& a, const Vec3& b, float radius) {
  Shape s;
  s.kind_ = Kind::Round;
  s.a_ = a;
  s.b_ = b;
  s.center_ = (a + b) * 0.5f;
  s.radius_ = std::abs(radius);
  s.ComputeBounds();
  return s;
}

void Shape::ComputeBounds() {
  if (kind_ == Kind::Box) {
    Vec3 e{0};
    for (int i = 0; i < 3; ++i) e += glm::abs(axes_[i]) * half_[i];
    bounds_ = {center_ - e, center_ + e};
  } else {
    bounds_ = {glm::min(a_, b_) - Vec3(radius_), glm::max(a_, b_) + Vec3(radius_)};
  }
}

void Shape::Translate(const Vec3& d) {
  center_ += d;
  a_ += d;
  b_ += d;
  bounds_.min += d;
  bounds_.max += d;
}

bool Shape::Overlaps(const Shape& o) const {
  if (!bounds_.Overlaps(o.bounds_)) return false;
  if (kind_ == Kind::Round && o.kind_ == Kind::Round) {
    const float r = radius_ + o.radius_;
    return SegmentSegmentDist2(a_, b_, o.a_, o.b_) < r * r;
  }
  if (kind_ == Kind::Box && o.kind_ == Kind::Box) return BoxBoxOverlap(*this, o);
  const Shape& box = kind_ == Kind::Box ? *this : o;
  const Shape& round = kind_ == Kind::Box ? o : *this;
  return SegmentNearBox(round.a_, round.b_, box.center_, box.axes_, box.half_,
                        round.radius_ * round.radius_);
}

Footprint Shape::FloorFootprint() const {
  Footprint f;
  f.bottom = bounds_.min.y;
  f.top = bounds_.max.y;
  if (kind_ == Kind::Round) {
    f.rect = false;
    f.a = {a_.x, a_.z};
    f.b = {b_.x, b_.z};
    f.radius = radius_;
    return f;
  }
  f.center = {center_.x, center_.z};
  int vertical = -1;
  for (int i = 0; i < 3; ++i)
    if (std::abs(axes_[i].y) > 0.9999f) vertical = i;
  if (vertical < 0) {
    // Tilted: its bounds stand in for the hexagon it casts.
    f.half = {(bounds_.max.x - bounds_.min.x) * 0.5f, (bounds_.max.z - bounds_.min.z) * 0.5f};
    return f;
  }
  const int i = (vertical + 1) % 3, j = (vertical + 2) % 3;
  f.u = glm::normalize(Vec2(axes_[i].x, axes_[i].z));
  f.w = glm::normalize(Vec2(axes_[j].x, axes_[j].z));
  f.half = {half_[i], half_[j]};
  return f;
}

void Shape::FloorCircle(Vec2& center, float& radius, float& bottom, float& top) const {
  const Vec2 a{a_.x, a_.z}, b{b_.x, b_.z};
  center = (a + b) * 0.5f;
  radius = radius_ + glm::length(b - a) * 0.5f;
  bottom = bounds_.min.y;
  top = bounds_.max.y;
}

bool Footprint::PushOut(Vec2 c, float r, Vec2 prev, Vec2& push, Vec2& normal) const {
  if (!rect) {
    const Vec2 q = ClosestOnSegment2(c, a, b);
    const Vec2 d = c - q;
    const float reach = r + radius, dist = glm::length(d);
    if (dist >= reach) return false;
    if (dist > 1e-6f) {
      normal = d / dist;
    } else {
      const Vec2 back = prev - q;
      normal = glm::length(back) > 1e-6f ? glm::normalize(back) : Vec2(1, 0);
    }
    push = normal * (reach - dist);
    return true;
  }
  const Vec2 rel = c - center;
  const Vec2 local{glm::dot(rel, u), glm::dot(rel, w)};
  const Vec2 closest = glm::clamp(local, -half, half);
  const Vec2 d = local - closest;
  const float dist2 = glm::dot(d, d);
  if (dist2 > 1e-12f) {
    if (dist2 >= r * r) return false;
    const float dist = std::sqrt(dist2);
    const Vec2 n = d / dist;
    normal = u * n.x + w * n.y;
    push = normal * (r - dist);
    return true;
  }
  // The centre is inside: leave by the face it came through, else the nearest one.
  const Vec2 prevRel = prev - center;
  const Vec2 prevLocal{glm::dot(prevRel, u), glm::dot(prevRel, w)};
  int axis;
  if (std::abs(prevLocal.x) >= half.x && std::abs(prevLocal.y) < half.y)
    axis = 0;
  else if (std::abs(prevLocal.y) >= half.y && std::abs(prevLocal.x) < half.x)
    axis = 1;
  else
    axis = (half.x - std::abs(local.x)) <= (half.y - std::abs(local.y)) ? 0 : 1;
  const float from = axis == 0 ? (std::abs(prevLocal.x) >= half.x ? prevLocal.x : local.x)
                               : (std::abs(prevLocal.y) >= half.y ? prevLocal.y : local.y);
  const float side = from < 0 ? -1.0f : 1.0f;
  const Vec2 localNormal = axis == 0 ? Vec2(side, 0) : Vec2(0, side);
  const float depth = (axis == 0 ? half.x - local.x * side : half.y - local.y * side) + r;
  normal = u * localNormal.x + w * localNormal.y;
  push = normal * depth;
  return true;
}

}  // namespace engine
