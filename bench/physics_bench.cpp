// Cost of one physics step: 500 trigger volumes (boxes turned about Y, balls and capsules,
// each on a child of a site node, as the scene builds them) and 50 characters running
// across them, entering and leaving volumes as they go.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::Vec3;

// Half the side of a square centred on the origin: positions are drawn from -30 to 30 on X and Z.
constexpr float kHalfArea = 30;

// Counts notifications, so that delivery is part of the cost.
class Counter : public engine::Component {
 public:
  // Volumes and characters hold a reference to the same tally, so notifications on either side add
  // to one total.
  explicit Counter(int64_t& n) : n_(n) {}
  void OnTriggerEnter(engine::Node&) override { ++n_; }
  void OnTriggerExit(engine::Node&) override { ++n_; }

 private:
  int64_t& n_;
};

void BM_PhysicsStep(benchmark::State& state) {
  const int volumes = static_cast<int>(state.range(0));
  const int bodies = static_cast<int>(state.range(1));
  engine::Engine world;
  // One seeded generator feeds every draw in sequence, so an added or removed draw shifts the
  // whole layout after it and changes the figures.
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(-kHalfArea, kHalfArea), size(0.6f, 2.5f), yaw(0, 360),
      dir(-1, 1);
  int64_t notifications = 0;
  for (int i = 0; i < volumes; ++i) {
    engine::Node& site = world.CreateNode("Site");
    site.SetPosition({pos(rng), 0, pos(rng)});
    site.SetEulerAngles({0, yaw(rng), 0});
    engine::Node& pad = world.CreateNode("Pad", &site);
    pad.SetTag("Site");
    // The shapes take turns by index: 500 volumes give 167 boxes, 167 balls and 166 capsules.
    switch (i % 3) {
      case 0:
        pad.AddComponent<engine::BoxCollider>(Vec3(size(rng), 1, size(rng)), Vec3(0, 0.5f, 0),
                                              true);
        break;
      case 1:
        pad.AddComponent<engine::SphereCollider>(size(rng) * 0.5f, Vec3(0, 0.5f, 0), true);
        break;
      default:
        pad.AddComponent<engine::CapsuleCollider>(size(rng) * 0.3f, 2.0f, Vec3(0, 1, 0), true);
    }
    pad.AddComponent<Counter>(notifications);
  }
  std::vector<engine::Rigidbody*> rbs;
  for (int i = 0; i < bodies; ++i) {
    engine::Node& n = world.CreateNode("Character");
    n.SetTag("Player");
    n.SetPosition({pos(rng), 0, pos(rng)});
    auto& rb = n.AddComponent<engine::Rigidbody>();
    // Normalizing leaves only the direction, so each character runs at 5 units a second, or 0.1
    // units per 0.02 s step.
    rb.velocity = glm::normalize(Vec3(dir(rng), 0, dir(rng))) * 5.0f;
    rbs.push_back(&rb);
    n.AddComponent<engine::CapsuleCollider>(0.4f, 1.8f, Vec3(0, 0.9f, 0));
    n.AddComponent<Counter>(notifications);
  }
  engine::Physics& physics = world.GetPhysics();
  // The first step over the fresh layout runs before the timing starts.
  physics.Step(0.02f);
  size_t contacts = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    physics.Step(0.02f);
    // Keep the runners on the area: turn back at its edges.
    for (engine::Rigidbody* rb : rbs) {
      const Vec3 p = rb->GetNode().LocalPosition();
      // The sign is set by the side, not flipped. At x = 30.05 a speed of 1 becomes -1; one step
      // later x is 30.03, still outside, and it stays -1, where a flip would send the runner out
      // again.
      if (std::abs(p.x) > kHalfArea)
        rb->velocity.x = p.x > 0 ? -std::abs(rb->velocity.x) : std::abs(rb->velocity.x);
      if (std::abs(p.z) > kHalfArea)
        rb->velocity.z = p.z > 0 ? -std::abs(rb->velocity.z) : std::abs(rb->velocity.z);
    }
    contacts += physics.ContactCount();
    ++steps;
  }
  // Both figures are averages per timed step; the floor of 1 avoids dividing by zero if the loop
  // never ran.
  state.counters["contacts"] =
      static_cast<double>(contacts) / static_cast<double>(std::max<int64_t>(steps, 1));
  state.counters["notify/step"] =
      static_cast<double>(notifications) / static_cast<double>(std::max<int64_t>(steps, 1));
}

// The arguments are volumes, then characters. The pair without characters is the baseline for 500
// volumes; the others keep ten volumes per character on the same area, so larger counts also mean
// denser crowding.
BENCHMARK(BM_PhysicsStep)
    ->Args({500, 0})
    ->Args({500, 50})
    ->Args({100, 10})
    ->Args({2000, 200})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
