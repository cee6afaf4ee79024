// Per-frame cost of the supply side of the real nursery scene, headless:
// BM_HallIdle is the scene with the nanny standing still (the baseline frame);
// BM_CollectAndFeed keeps both machines handing over at the fastest speed into
// the largest stack, feeds one bottle and one cookie every second, re-lays the
// whole stack every 0.1 s (as a feeding seat does) and keeps the shelves
// stocked so the hand-overs never stop. ms_per_frame is the whole frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/NurseryScene.h"
#include "platform/Engine.h"
#include "platform/headless/MemoryStoreBackend.h"
#include "player/Cookie.h"
#include "player/Milk.h"
#include "player/PlayerManager.h"
#include "shell/GameStatistics.h"
#include "supplies/CookieMachine.h"
#include "supplies/MilkMachine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<engine::Engine> Nursery() {
  auto data = std::make_shared<engine::MemoryStoreBackend::Data>();
  (*data)["stackAmountLevel"] = 5;
  (*data)["stackCollectSpeedLevel"] = 5;
  engine::WorldConfig config;
  config.store = std::make_unique<engine::MemoryStoreBackend>(data);
  auto world = std::make_unique<engine::Engine>(std::move(config));
  VrellTemplate::GameStatistics::BeginRun();
  content::NurseryScene::Register(*world);
  world->LoadScene(0);
  world->Frame(kFrame);
  return world;
}

// Puts display items back into empty slots, as the production step does.
void Restock(engine::World& w, SupplyMachine& m) {
  for (engine::Node* slot : m.Slots()->Children()) {
    if (SupplyMachine::IsFilled(*slot)) continue;
    engine::Node* item = w.Instantiate(m.GetKind().displayTemplate);
    item->SetParent(slot, false);
    item->SetLocalPosition(m.GetKind().displayPosition);
    item->SetLocalScale(engine::Vec3(m.GetKind().grownScale));
  }
  m.producedAmount = m.FilledSlots();
}

template <class Step>
void Frames(benchmark::State& state, engine::World& w, Step&& step) {
  double ms = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    w.Frame(kFrame);
    const auto t1 = std::chrono::steady_clock::now();
    ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
  }
  state.counters["ms_per_frame"] = ms / static_cast<double>(state.iterations());
}

void BM_HallIdle(benchmark::State& state) {
  auto w = Nursery();
  for (int i = 0; i < 180; ++i) w->Frame(kFrame);
  Frames(state, *w, [] {});
}

void BM_CollectAndFeed(benchmark::State& state) {
  auto w = Nursery();
  PlayerManager& p = *PlayerManager::instance;
  auto& milk = *w->FindNode("MilkMachine")->GetComponent<MilkMachine>();
  auto& oven = *w->FindNode("CookieMachine")->GetComponent<CookieMachine>();
  p.StartCollectingMilk(milk);
  p.StartCollectingCookie(oven);
  const engine::Vec3 food{1.5f, 1.1f, 18};
  long frame = 0;
  int32_t most = 0;
  auto step = [&] {
    ++frame;
    if (frame % 6 == 0) p.RearrangeStacks();
    if (frame % 60 == 0) {
      if (!p.collectedCookies.empty()) p.collectedCookies.back()->Feed(food);
      if (!p.collectedMilks.empty()) p.collectedMilks.back()->Feed(food);
    }
    if (frame % 30 == 0) {
      Restock(*w, milk);
      Restock(*w, oven);
    }
    most = std::max(most, p.stackedAmount);
  };
  for (int i = 0; i < 900; ++i) {  // fifteen seconds to fill up and settle
    step();
    w->Frame(kFrame);
  }
  Frames(state, *w, step);
  state.counters["stack_most"] = most;
  state.counters["stack_now"] = p.stackedAmount;
}

BENCHMARK(BM_HallIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectAndFeed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
