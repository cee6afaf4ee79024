// Time: the clock of one World, advanced only by World::Frame, so tests run in
// simulated time. Inside the physics phase deltaTime reads as the fixed step.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;
  float deltaTime = 0;       // seconds of the current frame (the fixed step inside physics)
  float frameDeltaTime = 0;  // seconds of the current frame, always
  float fixedDeltaTime = kFixedDeltaTime;
  double time = 0;  // seconds since the World started
  int64_t frameCount = 0;
  double physicsAccumulator = 0;
};

}  // namespace engine
