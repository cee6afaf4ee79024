// What the depth of field costs a frame of the real nursery scene at 540 x 960,
// offscreen (SDL_VIDEODRIVER=offscreen; Mesa's llvmpipe here): the same frame
// with the camera's depth of field on (arg 1) and off (arg 0, as the scene
// plays). Under a load average of ~50 on 15 cores: 177 ms off, 617 ms on.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/NurseryScene.h"
#include "platform/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenTarget.h"
#include "platform/render/Camera.h"
#include "platform/render/DepthOfField.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/sdl/OffscreenContext.h"

namespace {

using namespace engine;

void BM_NurseryFrameDepthOfField(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  OffscreenContext context;
  if (!context.Ok()) {
    state.SkipWithError(context.Error().c_str());
    return;
  }
  {
    GlRenderer renderer;
    Engine world;
    world.LoadScene(content::NurseryScene::Register(world));
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
    Camera* cam = Camera::Main(world);
    DepthOfField* dof = PostProcessVolume::For(*cam)->Profile()->Get<DepthOfField>();
    dof->SetActive(state.range(0) != 0);
    OffscreenTarget target;
    target.Ensure(540, 960, 4);
    for (auto _ : state) {
      renderer.DrawFrame(world, cam, target);
      target.BlitTo(0, 16, 16);
      glFinish();
    }
  }
}
BENCHMARK(BM_NurseryFrameDepthOfField)
    ->Arg(0)
    ->Arg(1)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
