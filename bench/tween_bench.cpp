// Per-frame cost of running tweens: 100,000 world-position tweens on root
// nodes, and 100,000 plain float tweens, each advanced by one 1/60 s frame
// per iteration. The counter ns_per_tween is the cost of one tween-frame.
//
// BM_TweenyUpdate does the work of BM_TweenUpdate with the packaged tweeny
// library, as a yardstick: the same seeded nodes, end points and durations,
// the same out-quad curve on a Vec3, each value written into its node with
// SetPosition, looping for ever with the overshoot carried into the next
// pass. At exit the run prints ours / tweeny from the ns_per_tween of every
// repetition of both (median and min), so the ratio comes from one run.
#include <benchmark/benchmark.h>
// clang-format off
#include <cstdint>  // first: tweeny's headers use uint16_t without including it
#include <tweeny/tweeny.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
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

// One root node and its tween's end and duration, drawn in one order for both cases.
struct Trip {
  Vec3 start;
  Vec3 end;
  float duration;
};

engine::Node& MakeNode(engine::Engine& world, Trip& trip) {
  engine::Random& rng = world.GetRandom();
  engine::Node& node = world.CreateNode("n");
  trip.start = {rng.Range(-50.0f, 50.0f), 0, rng.Range(-50.0f, 50.0f)};
  node.SetPosition(trip.start);
  trip.end = {rng.Range(-50.0f, 50.0f), 1, rng.Range(-50.0f, 50.0f)};
  trip.duration = rng.Range(0.5f, 3.0f);
  return node;
}

template <class Step, class Body>
void Measure(benchmark::State& state, Step&& step, Body&& check) {
  const auto n = static_cast<double>(state.range(0));
  double ns = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const auto t1 = std::chrono::steady_clock::now();
    ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    check();
  }
  state.counters["ns_per_tween"] = ns / (static_cast<double>(state.iterations()) * n);
}

void BM_TweenUpdate(benchmark::State& state) {
  engine::Engine world;
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::Node*> nodes;
  nodes.reserve(n);
  for (int i = 0; i < n; ++i) {
    Trip trip;
    engine::Node& node = MakeNode(world, trip);
    Tweens::Move(node, trip.end, trip.duration)
        .SetEase(Ease::OutQuad)
        .SetLoops(-1, LoopType::Restart);
    nodes.push_back(&node);
  }
  engine::TweenManager& tweens = world.GetTweens();
  Measure(
      state, [&] { tweens.Advance(kFrame); },
      [&] { benchmark::DoNotOptimize(nodes[0]->LocalPosition()); });
}
BENCHMARK(BM_TweenUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TweenyUpdate(benchmark::State& state) {
  engine::Engine world;
  const int n = static_cast<int>(state.range(0));
  // A tween and the node it moves, made side by side as ours makes a node and its tween.
  struct Entry {
    tweeny::tween<Vec3> tween;
    engine::Node* node;
  };
  std::vector<Entry> entries;
  entries.reserve(n);
  for (int i = 0; i < n; ++i) {
    Trip trip;
    engine::Node& node = MakeNode(world, trip);
    // Ours takes the start when the tween first steps; the node stands there still.
    auto tween = tweeny::from(node.Position())
                     .to(trip.end)
                     .during(static_cast<uint16_t>(trip.duration * 1000.0f + 0.5f))
                     .via(tweeny::easing::quadraticOut);
    entries.push_back({std::move(tween), &node});
  }
  constexpr float kFrameMs = kFrame * 1000.0f;
  Measure(
      state,
      [&] {
        for (Entry& e : entries) {
          tweeny::tween<Vec3>& t = e.tween;
          // step() takes progress; the tween keeps its duration in milliseconds.
          const float dp = kFrameMs / static_cast<float>(t.duration());
          const float next = t.progress() + dp;
          // A new pass starts where the last step overshot, as ours restarts.
          const Vec3& v = next >= 1.0f ? t.seek(next - 1.0f) : t.step(dp);
          e.node->SetPosition(v);
        }
      },
      [&] { benchmark::DoNotOptimize(entries[0].node->LocalPosition()); });
}
BENCHMARK(BM_TweenyUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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
  Measure(
      state, [&] { tweens.Advance(kFrame); }, [&] { benchmark::DoNotOptimize(values[0]); });
}
BENCHMARK(BM_TweenFloatUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Keeps every repetition's ns_per_tween, to print ours / tweeny at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const auto it = r.counters.find("ns_per_tween");
      if (it == r.counters.end()) continue;
      samples_[r.run_name.function_name][r.run_name.args].push_back(it->second.value);
    }
  }

  void PrintRatios() const {
    const auto ours = samples_.find("BM_TweenUpdate");
    const auto peer = samples_.find("BM_TweenyUpdate");
    if (ours == samples_.end() || peer == samples_.end()) return;
    for (const auto& [args, mine] : ours->second) {
      const auto other = peer->second.find(args);
      if (other == peer->second.end()) continue;
      const double a = Median(mine), b = Median(other->second);
      const double amin = *std::min_element(mine.begin(), mine.end());
      const double bmin = *std::min_element(other->second.begin(), other->second.end());
      std::printf(
          "ours/tweeny %s: median %.2f / %.2f ns = %.3f; min %.2f / %.2f ns = %.3f (%zu+%zu "
          "runs)\n",
          args.c_str(), a, b, a / b, amin, bmin, amin / bmin, mine.size(), other->second.size());
    }
  }

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
  }
  std::map<std::string, std::map<std::string, std::vector<double>>> samples_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
