// Math types of the engine and the game: GLM vectors and quaternions, plus the
// conventions of this world (+Y up, +Z forward, +X right; Euler angles in
// degrees applied Z, then X, then Y).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

// Rotation from Euler degrees: Z first, then X, then Y.
Quat QuatFromEuler(const Vec3& degrees);
// Euler degrees (each in [0, 360)) of a rotation, inverse of QuatFromEuler.
Vec3 EulerFromQuat(const Quat& q);
// Rotation whose forward is `forward` and whose up leans to `up`; identity for a zero direction.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Spherical interpolation of two position vectors: direction turned by t of the
// angle, length blended linearly; t clamped to [0, 1]. Opposite directions turn
// about the vertical (about a level axis only when they point up and down).
Vec3 SlerpVector(const Vec3& from, const Vec3& to, float t);
// Rotation by `radians` about the unit `axis`, as glm::angleAxis but with the
// engine's own sine and cosine (glm's call the C library's, which rounds
// otherwise on the web than on the desktop).
Quat AngleAxis(float radians, const Vec3& axis);
// Spherical interpolation of rotations the short way round, as glm::slerp, with
// the engine's own trigonometry; linear when they nearly agree.
Quat Slerp(const Quat& from, const Quat& to, float t);

}  // namespace engine
