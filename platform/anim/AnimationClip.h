// AnimationClip: keyframed motion of named joints, as data. Each track turns
// (and optionally shifts) one joint relative to its rest pose; samples between
// keys are interpolated (slerp for turns, linear for shifts). A looping clip
// wraps from its last key back to its first over the rest of its length.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct JointKey {
  float time = 0;
  Quat rotation{1, 0, 0, 0};  // relative to the joint's rest rotation
  Vec3 offset{0};             // added to the joint's rest position
};

struct JointTrack {
  std::string joint;
  std::vector<JointKey> keys;  // by time
};

class AnimationClip {
 public:
  AnimationClip() = default;
  AnimationClip(std::string clipName, float clipLength, bool looping)
      : name(std::move(clipName)), length(clipLength), loop(looping) {}

  std::string name;
  float length = 1;  // seconds
  bool loop = true;
  std::vector<JointTrack> tracks;

  // Adds a key turning `joint` by Euler degrees (and shifting it) at `time`; keeps keys in order.
  AnimationClip& Key(const std::string& joint, float time, const Vec3& eulerDegrees,
                     const Vec3& offset = Vec3(0));
  // A sine swing over the whole clip, sampled into keys: the joint turns by
  // sin(2 pi t / length + phase) times `amplitudeDegrees`, and shifts by
  // |sin| times `bob` (a step's rise, twice per cycle).
  AnimationClip& Swing(const std::string& joint, const Vec3& amplitudeDegrees, float phase = 0,
                       const Vec3& bob = Vec3(0), int samples = 16);

  const JointTrack* Track(const std::string& joint) const;
  // The pose of a track at clip time t (wrapped or held by `loop`).
  void Sample(const JointTrack& track, float t, Quat& rotation, Vec3& offset) const;
};

}  // namespace engine
