// HeadlessRunner: drives a World frame by frame with a fixed frame time, for
// tests and the headless simulator. No clock, no sleeps: time is simulated.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/World.h"

namespace engine {

class HeadlessRunner {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit HeadlessRunner(World& world, float frameTime = kFrame) : world_(world), dt_(frameTime) {}

  void Frame() { world_.Frame(dt_); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs whole frames until at least `seconds` of game time have passed.
  void RunFor(double seconds) {
    const double end = world_.GetTime().time + seconds - 1e-9;
    while (world_.GetTime().time < end) Frame();
  }
  // Runs until `done` holds (checked after each frame) or `timeout` seconds pass.
  bool RunUntil(const std::function<bool()>& done, double timeout = 60) {
    const double end = world_.GetTime().time + timeout;
    while (!done()) {
      if (world_.GetTime().time >= end) return false;
      Frame();
    }
    return true;
  }
  float FrameTime() const { return dt_; }

 private:
  World& world_;
  float dt_;
};

}  // namespace engine
