// PoseTrack and Changes: the whole record of a cycle, beside Timeline's
// Track and Marks. A test drives the world one fixed frame at a time and
// calls Record after each frame; a PoseTrack keeps every pose of one node
// (world and local position, rotation, scale, parent) and finds its walks,
// turns and growths in them; a Changes log keeps the moments at which its
// probes (short texts: a count, a parent, an animation trigger) took a new
// value. Afterwards the test reads when each step began and ended and where
// the moving thing was in between, and compares them with a table.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "tests/support/Timeline.h"

namespace nursery_test {

// A moment read from the frames: within a frame and a half.
inline constexpr double kWhen = 1.5 * kFrame;
// The rules' curves half way through: out-back overshoots its end, in-back
// undershoots its start; out-cubic and out-quad are 7/8 and 3/4 there.
inline constexpr float kOutBackAtHalf = 1.0877f, kInBackAtHalf = -0.0877f;
inline constexpr float kOutCubicAtHalf = 0.875f, kOutQuadAtHalf = 0.75f;

// A vector as text, for failure messages.
inline std::string V(const engine::Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The angle in degrees between two rotations.
// (Through atan2: exact for the small turns of one frame, where acos is not.)
inline float AngleBetween(const engine::Quat& a, const engine::Quat& b) {
  const engine::Quat d = glm::inverse(a) * b;
  return glm::degrees(2 * std::atan2(glm::length(engine::Vec3(d.x, d.y, d.z)), std::abs(d.w)));
}

// One frame's pose of a node.
struct Pose {
  double t = 0;
  engine::Vec3 position{0};
  engine::Quat rotation{1, 0, 0, 0};
  engine::Vec3 scale{0};  // local
  engine::Vec3 localPosition{0};
  engine::Quat localRotation{1, 0, 0, 0};
  const engine::Node* parent = nullptr;
};

// A walk, a turn or a flight read from the poses: the frames in which the
// watched quantity changed, end to end.
struct Motion {
  double start = -1;  // when it began: one frame before its first changed frame
  double end = -1;    // its last changed frame
  double Seconds() const { return end - start; }
  bool Found() const { return start >= 0; }
};

class PoseTrack {
 public:
  PoseTrack() = default;
  explicit PoseTrack(engine::Node& n) : node_(n) {}
  void Watch(engine::Node& n) { node_ = n; }

  void Record(double t) {
    const engine::Node* n = node_.Get();
    if (!n) return;
    poses_.push_back({t, n->Position(), n->Rotation(), n->LocalScale(), n->LocalPosition(),
                      n->LocalRotation(), n->Parent()});
  }
  const std::vector<Pose>& Poses() const { return poses_; }

  // The pose at time t, interpolated between the frames around it.
  Pose At(double t) const {
    if (poses_.empty()) return {};
    if (t <= poses_.front().t) return poses_.front();
    for (size_t i = 1; i < poses_.size(); ++i) {
      const Pose& b = poses_[i];
      if (b.t < t) continue;
      const Pose& a = poses_[i - 1];
      const float f = static_cast<float>((t - a.t) / (b.t - a.t));
      Pose p = b;
      p.t = t;
      p.position = glm::mix(a.position, b.position, f);
      p.scale = glm::mix(a.scale, b.scale, f);
      p.localPosition = glm::mix(a.localPosition, b.localPosition, f);
      p.rotation = glm::slerp(a.rotation, b.rotation, f);
      p.localRotation = glm::slerp(a.localRotation, b.localRotation, f);
      return p;
    }
    return poses_.back();
  }

  // The first time at or after `from` at which `holds` is true of a frame, or -1.
  double When(const std::function<bool(const Pose&)>& holds, double from = 0) const {
    for (const Pose& p : poses_)
      if (p.t >= from - 1e-9 && holds(p)) return p.t;
    return -1;
  }

  // The next walk or flight after `from`: frames whose position (world, or
  // local with `local`) changed. A sharp change of heading or of pace ends
  // it, so that two walks back to back read as two; without `steady` (an
  // eased move) only a stop ends it.
  Motion NextMove(double from, bool local = false, float sharpDegrees = 20,
                  bool steady = true) const {
    return Run(
        from, sharpDegrees,
        [&](size_t i) {
          return local ? poses_[i].localPosition - poses_[i - 1].localPosition
                       : poses_[i].position - poses_[i - 1].position;
        },
        steady);
  }
  // The next turn after `from`: frames whose world rotation changed. With
  // `steady` a change of pace ends it (turns back to back); an eased turn
  // changes pace all along and ends only where it stops.
  Motion NextTurn(double from, bool steady = true) const {
    return Run(
        from, 180,
        [&](size_t i) {
          return engine::Vec3(AngleBetween(poses_[i - 1].rotation, poses_[i].rotation) * 1e-2f, 0,
                              0);
        },
        steady);
  }
  // The largest change of heading from one frame's step to the next within a
  // move, in degrees: small all along a curve, large at the corner between
  // two straight legs.
  float SharpestBend(const Motion& m, bool local = false) const {
    float sharpest = 0;
    engine::Vec3 before{0};
    for (size_t i = 1; i < poses_.size(); ++i) {
      if (poses_[i].t <= m.start + 1e-9 || poses_[i].t > m.end + 1e-9) continue;
      const engine::Vec3 d = local ? poses_[i].localPosition - poses_[i - 1].localPosition
                                   : poses_[i].position - poses_[i - 1].position;
      if (glm::length(d) < 1e-6f) continue;
      const engine::Vec3 dir = glm::normalize(d);
      if (glm::length(before) > 0)
        sharpest = std::max(
            sharpest, glm::degrees(std::acos(std::clamp(glm::dot(dir, before), -1.0f, 1.0f))));
      before = dir;
    }
    return sharpest;
  }
  // The same in the parent's space: frames whose local rotation changed.
  Motion NextLocalTurn(double from) const {
    return Run(from, 180, [&](size_t i) {
      return engine::Vec3(
          AngleBetween(poses_[i - 1].localRotation, poses_[i].localRotation) * 1e-2f, 0, 0);
    });
  }
  // The next growth or shrink after `from`: frames whose local scale changed.
  // Eased curves change pace all along, so only a stop ends it.
  Motion NextScale(double from) const {
    return Run(
        from, 180, [&](size_t i) { return poses_[i].scale - poses_[i - 1].scale; }, false);
  }

 private:
  // The first run of frames after `from` whose step (from the frame before)
  // is not zero. With `steady`, a change of the step's heading by more than
  // `sharpDegrees` or of its length by more than 40% ends the run too; a first
  // or last frame that moved only part of a step still belongs to it.
  template <class Step>
  Motion Run(double from, float sharpDegrees, Step step, bool steady = true) const {
    constexpr float kEps = 1e-5f;
    Motion m;
    engine::Vec3 heading{0};
    float pace = 0;
    int frames = 0;
    const float cosSharp = std::cos(glm::radians(sharpDegrees));
    for (size_t i = 1; i < poses_.size(); ++i) {
      if (poses_[i].t <= from + 1e-9) continue;
      const engine::Vec3 d = step(i);
      const float len = glm::length(d);
      if (len <= kEps) {
        if (m.Found()) break;
        continue;
      }
      const engine::Vec3 dir = d / len;
      if (!m.Found()) {
        m.start = poses_[i - 1].t;
      } else if (steady && frames > 1 &&
                 (glm::dot(dir, heading) < cosSharp || len > pace * 1.4f || len < pace / 1.4f)) {
        // A last partial step, or the next walk.
        const bool stopsNext = i + 1 >= poses_.size() || glm::length(step(i + 1)) <= kEps;
        if (stopsNext && len < pace && glm::dot(dir, heading) >= cosSharp) m.end = poses_[i].t;
        break;
      }
      heading = dir;
      pace = len;
      ++frames;
      m.end = poses_[i].t;
    }
    return m;
  }

  engine::Handle<engine::Node> node_;
  std::vector<Pose> poses_;
};

// Values over time: each probe is read after every frame and its new values
// are kept with the time they first showed.
class Changes {
 public:
  struct Change {
    double t;
    std::string name, value;
  };

  void Watch(std::string name, std::function<std::string()> probe) {
    probes_.push_back({std::move(name), std::move(probe), std::string(), false});
  }
  // Every animation trigger the animator receives from now on, as a change of
  // `name` (the animator's own record is emptied as it is read: it keeps only
  // its latest triggers).
  void WatchTriggers(std::string name, engine::Animator& animator) {
    animator.ClearReceivedTriggers();
    animators_.push_back({std::move(name), engine::Handle<engine::Animator>(animator)});
  }

  void Record(double t) {
    for (Probe& p : probes_) {
      std::string v = p.probe();
      if (p.seen && v == p.last) continue;
      p.seen = true;
      p.last = v;
      changes_.push_back({t, p.name, std::move(v)});
    }
    for (Triggers& a : animators_) {
      engine::Animator* anim = a.animator.Get();
      if (!anim) continue;
      for (const std::string& trigger : anim->ReceivedTriggers())
        changes_.push_back({t, a.name, trigger});
      anim->ClearReceivedTriggers();
    }
  }
  const std::vector<Change>& List() const { return changes_; }

  // When `name` first took `value` at or after `from`, or -1.
  double When(const std::string& name, const std::string& value, double from = 0) const {
    for (const Change& c : changes_)
      if (c.t >= from - 1e-9 && c.name == name && c.value == value) return c.t;
    return -1;
  }
  // The values `name` took, in order, between `from` and `to`.
  std::vector<std::string> Values(const std::string& name, double from = 0,
                                  double to = 1e30) const {
    std::vector<std::string> out;
    for (const Change& c : changes_)
      if (c.name == name && c.t >= from - 1e-9 && c.t <= to + 1e-9) out.push_back(c.value);
    return out;
  }

 private:
  struct Probe {
    std::string name;
    std::function<std::string()> probe;
    std::string last;
    bool seen;
  };
  struct Triggers {
    std::string name;
    engine::Handle<engine::Animator> animator;
  };
  std::vector<Probe> probes_;
  std::vector<Triggers> animators_;
  std::vector<Change> changes_;
};

}  // namespace nursery_test
