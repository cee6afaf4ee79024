// Per-frame cost of running tweens: 100,000 world-position tweens on root
// nodes, and 100,000 plain float tweens, each advanced by one 1/60 s frame
// per iteration. The counter ns_per_tween is the cost of one tween-frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tweens;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

template <class Body>
void Measure(benchmark::State& state, engine::TweenManager& tweens, Body&& check) {
  const auto n = static_cast<double>(state.range(0));
  double ns = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    tweens.Advance(kFrame);
    const auto t1 = std::chrono::steady_clock::now();
    ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    check();
  }
  state.counters["ns_per_tween"] = ns / (static_cast<double>(state.iterations()) * n);
}

void BM_TweenUpdate(benchmark::State& state) {
  engine::Engine world;
  engine::Random& rng = world.GetRandom();
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::Node*> nodes;
  nodes.reserve(n);
  for (int i = 0; i < n; ++i) {
    engine::Node& node = world.CreateNode("n");
    node.SetPosition({rng.Range(-50.0f, 50.0f), 0, rng.Range(-50.0f, 50.0f)});
    Tweens::Move(node, {rng.Range(-50.0f, 50.0f), 1, rng.Range(-50.0f, 50.0f)},
                 rng.Range(0.5f, 3.0f))
        .SetEase(Ease::OutQuad)
        .SetLoops(-1, LoopType::Restart);
    nodes.push_back(&node);
  }
  engine::TweenManager& tweens = world.GetTweens();
  Measure(state, tweens, [&] { benchmark::DoNotOptimize(nodes[0]->LocalPosition()); });
}
BENCHMARK(BM_TweenUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TweenFloatUpdate(benchmark::State& state) {
  engine::Engine world;
  engine::Random& rng = world.GetRandom();
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(n);
  for (int i = 0; i < n; ++i) {
    float* out = &values[i];
    Tweens::Float(0, rng.Range(1.0f, 100.0f), rng.Range(0.5f, 3.0f), [out](float v) { *out = v; })
        .SetEase(Ease::OutQuad)
        .SetLoops(-1, LoopType::Restart);
  }
  engine::TweenManager& tweens = world.GetTweens();
  Measure(state, tweens, [&] { benchmark::DoNotOptimize(values[0]); });
}
BENCHMARK(BM_TweenFloatUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
