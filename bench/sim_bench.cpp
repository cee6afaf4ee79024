// Speed of the whole game headless: one simulated minute of the busiest scene
// (every site built, playgrounds and upgrades at their top levels) played by
// the autopilot, with the simulator's per-frame checks on, as nursery-sim runs
// it. Building the scene is left out of the timing. "speedup" is simulated
// time over wall time (the goal is 1000 or more on one core).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/sim/Simulator.h"

namespace {

void BM_SimMinuteAllUnlocked(benchmark::State& state) {
  double simulated = 0, wall = 0;
  size_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sim::SimOptions o;
    o.minutes = 1;
    o.seed = 7;
    o.allUnlocked = true;
    auto simulator = std::make_unique<sim::Simulator>(o);
    state.ResumeTiming();
    const sim::SimReport report = simulator->Run();
    state.PauseTiming();
    simulated += report.simulatedSeconds;
    wall += report.wallSeconds;
    nodes = report.maxNodes;
    if (!report.AllHeld()) state.SkipWithError("an invariant failed");
    simulator.reset();
    state.ResumeTiming();
  }
  state.counters["speedup"] = wall > 0 ? simulated / wall : 0;
  state.counters["max_nodes"] = double(nodes);
}

BENCHMARK(BM_SimMinuteAllUnlocked)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
