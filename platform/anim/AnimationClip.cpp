/*
 * Builds joint tracks from keys and works out a joint's turn and shift at a given time. Swing
 * feeds its samples through Key, which keeps each track sorted by time; Sample relies on that
 * order for its end checks and its binary search.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ExactMath.h"

namespace engine {

AnimationClip& AnimationClip::Key(const std::string& joint, float time, const Vec3& eulerDegrees,
                                  const Vec3& offset) {
  auto it = std::find_if(tracks.begin(), tracks.end(),
                         [&](const JointTrack& t) { return t.joint == joint; });
  if (it == tracks.end()) {
    tracks.push_back({joint, {}});
    // Adding a track may move the vector's storage, so the iterator is taken afresh.
    it = tracks.end() - 1;
  }
  const JointKey key{time, QuatFromEuler(eulerDegrees), offset};
  // A key at an already used time goes after the earlier one, so between the ends of the track the
  // later addition wins from that moment on.
  auto pos = std::upper_bound(it->keys.begin(), it->keys.end(), time,
                              [](float t, const JointKey& k) { return t < k.time; });
  it->keys.insert(pos, key);
  return *this;
}

AnimationClip& AnimationClip::Swing(const std::string& joint, const Vec3& amplitudeDegrees,
                                    float phase, const Vec3& bob, int samples) {
  samples = std::max(samples, 2);
  constexpr float kTau = 6.28318530718f;
  // A looping clip wraps to its first key, so the key at `length` is left out.
  const int last = loop ? samples - 1 : samples;
  for (int i = 0; i <= last; ++i) {
    const float t = length * static_cast<float>(i) / static_cast<float>(samples);
    const float s = ExactMath::Sin(kTau * t / length + phase);
    Key(joint, t, amplitudeDegrees * s, bob * std::abs(s));
  }
  return *this;
}

// The pointer leads into `tracks` and is good only until a track is added.
const JointTrack* AnimationClip::Track(const std::string& joint) const {
  for (const JointTrack& t : tracks)
    if (t.joint == joint) return &t;
  return nullptr;
}

void AnimationClip::Sample(const JointTrack& track, float t, Quat& rotation, Vec3& offset) const {
  const auto& keys = track.keys;
  if (keys.empty()) {
    rotation = Quat(1, 0, 0, 0);
    offset = Vec3(0);
    return;
  }
  if (loop && length > 0) {
    t = std::fmod(t, length);
    // fmod keeps the sign of t: -0.25 in a 1 s clip stays -0.25 and becomes 0.75 here.
    if (t < 0) t += length;
  } else {
    t = std::clamp(t, 0.0f, length);
  }
  auto blend = [&](const JointKey& a, const JointKey& b, float span, float into) {
    // Keys at the same time give a zero span; weight 0 then takes the first pose and avoids the
    // division.
    const float w = span > 1e-6f ? std::clamp(into / span, 0.0f, 1.0f) : 0.0f;
    rotation = Slerp(a.rotation, b.rotation, w);
    offset = glm::mix(a.offset, b.offset, w);
  };
  if (t <= keys.front().time) {
    if (loop && keys.size() > 1) {
      // Between the last key of the previous cycle and the first of this one.
      const float span = keys.front().time + (length - keys.back().time);
      // With keys at 0.2 and 0.8 in a 1 s clip the gap across the wrap is 0.4. At t = 0.1, 0.3 of
      // it has passed, so the weight is 0.75; the branch below gives 0.25 at t = 0.9.
      blend(keys.back(), keys.front(), span, t + (length - keys.back().time));
    } else {
      rotation = keys.front().rotation;
      offset = keys.front().offset;
    }
    return;
  }
  if (t >= keys.back().time) {
    if (loop && keys.size() > 1) {
      const float span = keys.front().time + (length - keys.back().time);
      blend(keys.back(), keys.front(), span, t - keys.back().time);
    } else {
      rotation = keys.back().rotation;
      offset = keys.back().offset;
    }
    return;
  }
  // t lies strictly between the first and last key here, so both `next` and the key before it
  // exist.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const JointKey& k) { return v < k.time; });
  const JointKey& b = *next;
  const JointKey& a = *(next - 1);
  blend(a, b, b.time - a.time, t - a.time);
}

}  // namespace engine
