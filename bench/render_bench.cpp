// Frame time of the GL renderer, offscreen (SDL_VIDEODRIVER=offscreen; Mesa's
// llvmpipe here): a synthetic scene of 2,000 meshes at 540 x 960, and the real
// nursery in its busiest state (everything unlocked, played forward by the
// simulator's autopilot) with its HUD, at phone and double phone size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/Simulator.h"
#include "economy/Money.h"
#include "platform/Engine.h"
#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlUiPainter.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Vignette.h"
#include "platform/sdl/OffscreenContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerManager.h"

namespace {

using namespace engine;

struct Scene {
  Engine world;
  Camera* camera = nullptr;
  explicit Scene(int meshes) {
    Node& cam = world.CreateNode("Camera");
    cam.SetPosition({0, 20, -12});
    cam.SetEulerAngles({55, 0, 0});
    camera = &cam.AddComponent<Camera>(50.0f);
    cam.AddComponent<PostProcessVolume>().Profile()->Add<Vignette>().SetIntensity(0.3f);
    world.CreateNode("Sun").AddComponent<Light>().GetNode().SetEulerAngles({50, 30, 0});
    Node& floor = world.CreateNode("Floor");
    floor.SetPosition({0, -0.1f, 8});
    floor.AddComponent<MeshRenderer>(Mesh::Box({40, 0.2f, 40}),
                                     Material::Make("Floor", {0.96f, 0.92f, 0.84f, 1}));
    const Mesh::Ptr shapes[] = {Mesh::Box(Vec3(0.4f)), Mesh::RoundedBox(Vec3(0.4f), 0.08f),
                                Mesh::Sphere(0.2f), Mesh::Capsule(0.15f, 0.5f),
                                Mesh::Cylinder(0.2f, 0.3f)};
    Material::Ptr mats[6];
    const Vec4 pastel[6] = {{0.95f, 0.6f, 0.65f, 1}, {0.6f, 0.8f, 0.95f, 1}, {0.65f, 0.9f, 0.7f, 1},
                            {0.98f, 0.85f, 0.5f, 1}, {0.8f, 0.7f, 0.95f, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 6; ++i) mats[i] = Material::Make("Pastel", pastel[i]);
    // A grid in front of the camera, parented in small groups like the game's props.
    Node* group = nullptr;
    for (int i = 0; i < meshes; ++i) {
      if (i % 10 == 0) group = &world.CreateNode("Group");
      Node& n = world.CreateNode("Prop", group);
      n.SetPosition({(i % 40) * 0.42f - 8.2f, 0.25f + (i % 3) * 0.1f, (i / 40) * 0.5f - 1});
      n.SetEulerAngles({0, static_cast<float>(i * 17 % 360), 0});
      auto& r = n.AddComponent<MeshRenderer>(shapes[i % 5], mats[i % 6]);
      r.SetCastShadow(i % 4 == 0);
    }
  }
};

void BM_Frame2000Meshes(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  OffscreenContext context;
  if (!context.Ok()) {
    state.SkipWithError(context.Error().c_str());
    return;
  }
  {
    GlRenderer renderer;
    Scene scene(static_cast<int>(state.range(0)));
    OffscreenTarget target;
    target.Ensure(540, 960, renderer.TargetSamples(540, 960));
    const GlUiPainter::Corners hud = {Vec3(20, 160, 0), Vec3(20, 20, 0), Vec3(520, 20, 0),
                                      Vec3(520, 160, 0)};
    for (auto _ : state) {
      // A HUD line as the game shows one, re-queued every frame.
      renderer.Ui().DrawShape(GlUiPainter::Layer::Screen, hud, {0.2f, 0.2f, 0.3f, 0.6f},
                              GlUiPainter::Shape::RoundedRect, 24);
      renderer.Ui().DrawText(GlUiPainter::Layer::Screen, hud, "Money 1234", 56, 1, 1, Vec4(1));
      renderer.DrawFrame(scene.world, scene.camera, target);
      target.BlitTo(0, 16, 16);  // the resolve a window frame pays
      glFinish();
    }
    state.counters["instances"] = renderer.LastStats().instances;
    state.counters["draws"] = renderer.LastStats().drawCalls;
    state.counters["shadows"] = renderer.LastStats().shadows;
    state.counters["triangles"] = renderer.LastStats().triangles;
  }
}
// Warm-up keeps the one-off shader compiles and first atlas mipmaps out of the figure.
BENCHMARK(BM_Frame2000Meshes)
    ->Arg(2000)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RenderToImage540x960(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  OffscreenContext context;
  if (!context.Ok()) {
    state.SkipWithError(context.Error().c_str());
    return;
  }
  {
    GlRenderer renderer;
    Scene scene(2000);
    scene.world.SetRenderBackend(&renderer);
    auto rt = std::make_shared<RenderTexture>(540, 960);
    scene.camera->SetTargetTexture(rt);
    for (auto _ : state) benchmark::DoNotOptimize(scene.camera->Render());
    scene.world.SetRenderBackend(nullptr);
  }
}
BENCHMARK(BM_RenderToImage540x960)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The busy frame over the benchmark's iterations, with its counters: the CPU
// of every thread (the rasterizer's included: steadier than the wall clock on
// a shared machine) and what the draw list held.
void TimeFrames(benchmark::State& state, GlRenderer& renderer, World& world, Camera* camera,
                OffscreenTarget& target, int samples) {
  // llvmpipe compiles its state variants over the first frames: they are not the figure.
  for (int i = 0; i < 10; ++i) {
    renderer.DrawFrame(world, camera, target);
    glFinish();
  }
  const double cpuStart = ProcessCpuMs();
  for (auto _ : state) {
    renderer.DrawFrame(world, camera, target);
    // The resolve a multisampled window frame pays; the edge pass writes the
    // window itself (GlRenderer::Render), so it pays none.
    if (samples) target.BlitTo(0, target.Width(), target.Height());
    glFinish();
  }
  state.counters["cpu_all_ms"] =
      (ProcessCpuMs() - cpuStart) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["draws"] = renderer.LastStats().drawCalls;
  state.counters["shadows"] = renderer.LastStats().shadows;
  state.counters["triangles"] = renderer.LastStats().triangles;
  state.counters["ui_quads"] = renderer.LastStats().uiQuads;
}

// The simulator's busiest state: every site built, playgrounds and upgrades at
// the top, then five minutes and a bit of autopilot play so mothers, kids, babies,
// banknotes and a carried stack are about. Built once for every size.
// RENDER_BENCH_RECORDING=<file> records that play: the web page replays it
// to draw the same moment (tests/web/speed.mjs).
struct Busy {
  std::unique_ptr<sim::Simulator> simulator;
  std::string stateHash;
};
Busy& BusyPlay() {
  static Busy busy = [] {
    sim::SimOptions o;
    o.minutes = 5.39;  // a moment with a crowd, babies in their seats and a stack being fed
    o.seed = 7;
    o.allUnlocked = true;
    if (const char* path = std::getenv("RENDER_BENCH_RECORDING")) o.recordPath = path;
    Busy b{std::make_unique<sim::Simulator>(o), ""};
    b.stateHash = b.simulator->Run().stateHash;
    if (!b.simulator->RecordError().empty())
      std::fprintf(stderr, "render_bench: %s\n", b.simulator->RecordError().c_str());
    return b;
  }();
  return busy;
}
sim::Simulator& BusyNursery() {
  return *BusyPlay().simulator;
}

// Beside the renderer's own choice, the other one for comparison.
enum Smoothing : int64_t { Chosen = 0, Multisample = 1, EdgePass = 2 };

// The busy world with its window of this size the target, as in the game:
// the HUD is laid out for it once.
World& BusyWorldAt(int width, int height) {
  World& world = BusyNursery().World();
  world.GetInput().SetWindowSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
  world.GetUi().Layout();
  return world;
}

// Only the drawing is timed: the world stands still at its busy moment.
void BM_FrameBusyNursery(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  OffscreenContext context;
  if (!context.Ok()) {
    state.SkipWithError(context.Error().c_str());
    return;
  }
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  {
    GlRenderer renderer;
    if (!renderer.Ok()) {
      state.SkipWithError(renderer.Error().c_str());
      return;
    }
    World& world = BusyWorldAt(width, height);
    Camera* camera = Camera::Main(world);
    OffscreenTarget target;
    // The anti-aliasing the renderer picks for the size, or either one forced.
    const Smoothing aa = static_cast<Smoothing>(state.range(2));
    if (aa != Smoothing::Chosen) renderer.SetEdgeSmoothing(aa == Smoothing::EdgePass);
    const int samples = aa == Smoothing::EdgePass      ? 0
                        : aa == Smoothing::Multisample ? 4
                                                       : renderer.TargetSamples(width, height);
    target.Ensure(width, height, samples);
    // The state drawn, for comparing with another drawing of it.
    state.SetLabel(std::string(samples ? "4x multisampling" : "edge pass") + ", state " +
                   BusyPlay().stateHash);
    TimeFrames(state, renderer, world, camera, target, samples);
    state.counters["instances"] = renderer.LastStats().instances;
    state.counters["nodes"] = world.NodeCount();
    state.counters["stack"] = PlayerManager::instance ? PlayerManager::instance->stackedAmount : -1;
    int notes = 0;
    for (Node* r : world.Roots())
      for (Money* m : r->GetComponentsInChildren<Money>()) notes += m->IsCollected() ? 0 : 1;
    state.counters["banknotes"] = notes;
    // To look at what was timed: RENDER_BENCH_PICTURES=<folder>.
    if (const char* dir = std::getenv("RENDER_BENCH_PICTURES")) {
      Bitmap picture;
      target.Read(picture);
      PngWriter::Write(picture, std::string(dir) + "/busy-nursery-" + std::to_string(width) + "x" +
                                    std::to_string(height) + (samples ? "-msaa" : "-edge") +
                                    ".png");
    }
  }
}
BENCHMARK(BM_FrameBusyNursery)
    ->ArgNames({"w", "h", "aa"})
    ->Args({540, 960, Smoothing::Chosen})
    ->Args({540, 960, Smoothing::EdgePass})
    ->Args({780, 1688, Smoothing::Chosen})  // the web game's canvas at 390 x 844, device scale 2
    ->Args({1080, 1920, Smoothing::Chosen})
    ->Args({1080, 1920, Smoothing::Multisample})
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What each part of the busy frame costs at phone size: the frame drawn with
// one part switched off (the edge pass, the vignette, a layer of UI, the blob
// shadows, or a group of big meshes), against `Nothing` in the same run.
enum Without : int64_t {
  Nothing,
  EdgeSmoothing,
  VignetteLook,
  ScreenUi,
  WorldUi,
  BlobShadows,
  FloorAndGrass,
  FloorTiles,
  Rugs,
  Walls,
  Nanny,
  Families,
  kWithoutCount
};
const char* const kWithoutNames[] = {"nothing",
                                     "edge pass",
                                     "vignette",
                                     "screen UI",
                                     "world UI",
                                     "blob shadows",
                                     "floor and grass",
                                     "floor tiles",
                                     "rugs",
                                     "walls",
                                     "nanny and her stack",
                                     "mothers, kids and babies"};

// Every node of the busy world named one of `names` (and what is below it).
std::vector<Node*> NodesNamed(World& world, std::initializer_list<const char*> names) {
  std::vector<Node*> found;
  std::vector<Node*> open(world.Roots().begin(), world.Roots().end());
  while (!open.empty()) {
    Node* n = open.back();
    open.pop_back();
    if (std::find(names.begin(), names.end(), n->Name()) != names.end()) {
      found.push_back(n);
      continue;
    }
    open.insert(open.end(), n->Children().begin(), n->Children().end());
  }
  return found;
}

void BM_FrameBusyNurseryWithout(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  OffscreenContext context;
  if (!context.Ok()) {
    state.SkipWithError(context.Error().c_str());
    return;
  }
  const int width = 540, height = 960;
  const auto without = static_cast<Without>(state.range(0));
  state.SetLabel(kWithoutNames[without]);
  GlRenderer renderer;
  if (!renderer.Ok()) {
    state.SkipWithError(renderer.Error().c_str());
    return;
  }
  World& world = BusyWorldAt(width, height);
  Camera* camera = Camera::Main(world);
  // Switched off here, and back on when done: the busy world serves every benchmark.
  std::vector<Node*> hidden;
  std::vector<MeshRenderer*> shadowless;
  Vignette* vignette = nullptr;
  switch (without) {
    case EdgeSmoothing:
      renderer.SetEdgeSmoothing(false);  // and no multisampling either
      break;
    case VignetteLook:
      if (PostProcessVolume* v = PostProcessVolume::For(*camera); v && v->Profile())
        vignette = v->Profile()->Get<Vignette>();
      if (vignette && vignette->IsActive())
        vignette->SetActive(false);
      else
        vignette = nullptr;
      break;
    case ScreenUi:
    case WorldUi:
      for (Canvas* c : world.GetUi().Canvases())
        if (c->IsScreenSpace() == (without == ScreenUi)) hidden.push_back(&c->GetNode());
      break;
    case BlobShadows:
      for (Node* r : world.Roots())
        for (MeshRenderer* m : r->GetComponentsInChildren<MeshRenderer>())
          if (m->CastsShadow()) shadowless.push_back(m);
      for (MeshRenderer* m : shadowless) m->SetCastShadow(false);
      break;
    case FloorAndGrass:
      hidden = NodesNamed(world, {"Floor", "Grass"});
      break;
    case FloorTiles:
      hidden = NodesNamed(world, {"Tiles"});
      break;
    case Rugs:
      hidden = NodesNamed(world, {"Rug", "SoftFloor", "Pavement"});
      break;
    case Walls:
      hidden = NodesNamed(world, {"Walls"});
      break;
    case Nanny:
      hidden = NodesNamed(world, {"Player"});
      break;
    case Families:
      hidden = NodesNamed(world, {"Mother", "Kid", "Baby"});
      break;
    case Nothing:
    case kWithoutCount:
      break;
  }
  // Only what is shown now: a node already off stays off.
  hidden.erase(
      std::remove_if(hidden.begin(), hidden.end(), [](Node* n) { return !n->ActiveSelf(); }),
      hidden.end());
  for (Node* n : hidden) n->SetActive(false);
  OffscreenTarget target;
  const int samples = without == EdgeSmoothing ? 0 : renderer.TargetSamples(width, height);
  target.Ensure(width, height, samples);
  TimeFrames(state, renderer, world, camera, target, samples);
  for (Node* n : hidden) n->SetActive(true);
  for (MeshRenderer* m : shadowless) m->SetCastShadow(true);
  if (vignette) vignette->SetActive(true);
}
BENCHMARK(BM_FrameBusyNurseryWithout)
    ->ArgName("without")
    ->DenseRange(0, kWithoutCount - 1)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
