// Timeline: what a timing test notes while it drives a cycle frame by frame,
// so that one table of the cycle's figures (when each step starts and ends,
// where the moving thing is at its middle) is checked at once.
//   Track<Vec3> flight;  ...each frame: flight.Add(g.Time(), node.Position());
//   EXPECT_NEAR(flight.At(start + 0.175).y, peak, 0.01);
//   marks.Note("landed", g.Time());  ...  EXPECT_NEAR(marks["landed"] - start, 0.35, kFrame);
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/HeadlessRunner.h"

namespace nursery_test {

// One frame of the fixture world: the tolerance of a step's start or end.
inline constexpr double kFrame = engine::HeadlessRunner::kFrame;

// Samples of one value (a float, a Vec2, a Vec3), each with the game time of
// its frame, in time order.
template <class T>
class Track {
 public:
  void Add(double time, const T& value) { samples_.emplace_back(time, value); }
  bool Empty() const { return samples_.empty(); }
  const std::vector<std::pair<double, T>>& Samples() const { return samples_; }

  // The value at `time`, straight between the two samples around it (the
  // first or last sample outside them).
  T At(double time) const {
    if (samples_.empty()) return T{};
    if (time <= samples_.front().first) return samples_.front().second;
    for (size_t i = 1; i < samples_.size(); ++i) {
      const auto& [t1, v1] = samples_[i];
      if (time > t1) continue;
      const auto& [t0, v0] = samples_[i - 1];
      const float f = t1 > t0 ? static_cast<float>((time - t0) / (t1 - t0)) : 1.0f;
      return v0 + (v1 - v0) * f;
    }
    return samples_.back().second;
  }
  // The sample nearest to `time` (compare it with the figure at its own
  // time where interpolating would cut a corner).
  const std::pair<double, T>& Near(double time) const {
    size_t best = 0;
    for (size_t i = 1; i < samples_.size(); ++i)
      if (std::abs(samples_[i].first - time) < std::abs(samples_[best].first - time)) best = i;
    return samples_.at(best);
  }
  // The time of the first sample at or after `from` whose value passes
  // `test`; -1 if none does.
  double FirstWhen(const std::function<bool(const T&)>& test,
                   double from = -std::numeric_limits<double>::infinity()) const {
    for (const auto& [t, v] : samples_)
      if (t >= from && test(v)) return t;
    return -1;
  }

 private:
  std::vector<std::pair<double, T>> samples_;
};

// The game time at which each named step was first seen; -1 for a step never
// noted.
class Marks {
 public:
  // Notes `step` at `time` unless it was noted before.
  void Note(const std::string& step, double time) { marks_.try_emplace(step, time); }
  // Notes `step` at `time` the first time `seen` holds.
  void NoteIf(bool seen, const std::string& step, double time) {
    if (seen) Note(step, time);
  }
  double operator[](const std::string& step) const {
    auto it = marks_.find(step);
    return it == marks_.end() ? -1 : it->second;
  }
  bool Has(const std::string& step) const { return marks_.count(step) != 0; }

 private:
  std::map<std::string, double> marks_;
};

}  // namespace nursery_test
