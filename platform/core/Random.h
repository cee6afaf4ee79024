// Random: the game's one random source, seedable so tests replay exactly.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 12345) : rng_(seed), seed_(seed) {}
  void Seed(uint64_t seed) {
    rng_.seed(seed);
    seed_ = seed;
  }
  uint64_t LastSeed() const { return seed_; }  // the draws since then follow from it
  // Uniform real in [a, b], both ends included.
  float Range(float a, float b);
  // Uniform integer in [a, b): b excluded; a when the range is empty.
  int Range(int a, int b);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 rng_;
  uint64_t seed_;
};

}  // namespace engine
