// Shape: a collider's shape placed in the world for one physics step, with the
// overlap tests trigger volumes need and the floor-plane push-out that keeps a
// body out of solid colliders. Two kinds cover every collider: boxes (oriented)
// and rounds (a segment swept by a radius: a sphere when the segment is a point,
// a capsule otherwise).
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

// Axis-aligned bounds, for the broad phase.
struct Aabb {
  Vec3 min{0};
  Vec3 max{0};
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
  }
};

// A world pose without shear: what a collider's shape is built from.
struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};

// A solid's outline on the floor plane (x, z) with its height range: either an
// oriented rectangle or a 2D stadium (segment plus radius).
struct Footprint {
  bool rect = true;
  Vec2 center{0};  // rectangle
  Vec2 u{1, 0}, w{0, 1};
  Vec2 half{0};
  Vec2 a{0}, b{0};  // stadium
  float radius = 0;
  float bottom = 0, top = 0;
  // Push that moves a circle (centre c, radius r) out of this outline, or false
  // when they do not overlap. `prev` (the centre before the move) picks the side
  // when the centre ended up inside. `normal` is the unit push direction.
  bool PushOut(Vec2 c, float r, Vec2 prev, Vec2& push, Vec2& normal) const;
};

class Shape {
 public:
  enum class Kind : uint8_t { Box, Round };

  static Shape Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
  static Shape Sphere(const Vec3& center, float radius);
  static Shape Capsule(const Vec3& a, const Vec3& b, float radius);

  Kind kind() const { return kind_; }
  const Aabb& Bounds() const { return bounds_; }
  // Touching is not overlapping: shapes must share some volume.
  bool Overlaps(const Shape& o) const;
  void Translate(const Vec3& d);

  // Outline on the floor plane. Boxes with one axis vertical are exact
  // rectangles; tilted boxes use their bounds. Rounds project exactly.
  Footprint FloorFootprint() const;
  // A round as a circle on the floor: centre, radius and height range. A lying
  // capsule is widened to the circle that holds its outline.
  void FloorCircle(Vec2& center, float& radius, float& bottom, float& top) const;

  // Box data.
  const Vec3& Center() const { return center_; }
  const Vec3& Axis(int i) const { return axes_[i]; }
  const Vec3& HalfExtents() const { return half_; }
  // Round data.
  const Vec3& A() const { return a_; }
  const Vec3& B() const { return b_; }
  float Radius() const { return radius_; }

 private:
  void ComputeBounds();

  Kind kind_ = Kind::Round;
  Vec3 center_{0};
  Vec3 axes_[3] = {kRight, kUp, kForward};
  Vec3 half_{0};
  Vec3 a_{0}, b_{0};
  float radius_ = 0;
  Aabb bounds_;
};

}  // namespace engine
