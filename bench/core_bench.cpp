// Engine core costs: spawning and destroying nodes, and waiting routines.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"

using namespace engine;

namespace {

struct A : Component {
  int value = 0;
};
struct B : Component {
  float value = 0;
};

void BM_SpawnDestroyNodes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine world;
  std::vector<Node*> nodes;
  nodes.reserve(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      Node& node = world.CreateNode("n");
      node.AddComponent<A>();
      node.AddComponent<B>();
      nodes.push_back(&node);
    }
    for (Node* node : nodes) node->Destroy();
    // Clearing drops the pointers to destroyed nodes but keeps the capacity, so the vector does
    // not allocate again inside the timed loop.
    nodes.clear();
    world.Frame(1.0f / 60);
  }
  // Rate plus invert turns nodes per second into seconds per node: 10,000 nodes in a 5 ms
  // iteration give 5e-7, shown as 500 ns.
  state.counters["ns_per_node"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnDestroyNodes)->Arg(10000)->Unit(benchmark::kMillisecond);

struct Waiter : Component {
  Routine WaitEnum(float seconds) {
    WaitForSeconds wfs{seconds};
    // The loop never ends, so the number of waiting routines stays the same for the whole run; the
    // one wait object is awaited again each round.
    for (;;) co_await wfs;
  }
};

// 100,000 routines waiting 0.5 to 3 s, advanced for 10 s of 1/60 s frames.
void BM_WaitingRoutines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine world;
  Waiter& owner = world.CreateNode("owner").AddComponent<Waiter>();
  Random rng(1);
  // Starting stays outside the timed loop, and the fixed seed gives the same spread of waits on
  // each run.
  for (int i = 0; i < n; ++i) owner.StartRoutine(owner.WaitEnum(rng.Range(0.5f, 3.0f)));
  const int frames = 600;
  for (auto _ : state) {
    for (int f = 0; f < frames; ++f) world.Frame(1.0f / 60);
  }
  // One iteration counts n * frames: 100,000 routines over 600 frames make 60 million, so 0.6 s
  // would read as 10 ns.
  state.counters["ns_per_routine_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n * frames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingRoutines)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Short : Component {
  Routine OnceEnum() { co_await WaitForFrame{}; }
};

// Starting a routine and ending it (its frame comes from the pool).
void BM_StartEndRoutine(benchmark::State& state) {
  Engine world;
  Short& owner = world.CreateNode("owner").AddComponent<Short>();
  std::vector<RoutineHandle> handles(1000);
  for (auto _ : state) {
    for (auto& h : handles) h = owner.StartRoutine(owner.OnceEnum());
    // No frame runs between the two loops, so all 1,000 routines are alive together and end
    // through StopRoutine, not by running out.
    for (auto& h : handles) owner.StopRoutine(h);
    world.Frame(1.0f / 60);  // drops the stale frame waits
  }
  state.counters["ns_per_routine"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * handles.size(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StartEndRoutine);

}  // namespace

BENCHMARK_MAIN();
