// Engine: the composition of the engine. A World (the core: nodes, the frame,
// time, input, store, resources, routines) together with the services built
// on top of it (tweens, physics, UI, audio, haptics), which it owns and runs
// at their places in the frame. It starts on the headless fakes of
// platform/headless/ (in-memory store, recording audio device and vibrator,
// null renderer); the desktop program swaps in the real ones. The desktop program, the headless
// runner's users and the test fixture make one of these; code that only uses a world takes a
// World&.
//
//   engine::Engine world;                  // in-memory store, seed 12345
//   engine::HeadlessRunner run(world);
//   run.Frames(60);
#pragma once

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/haptics/VibratorBridge.h"
#include "platform/headless/NullRenderBackend.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderBackend.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

namespace engine {

class Engine : public World {
 public:
  // An empty store in `config` is an in-memory one.
  explicit Engine(WorldConfig config = {});
  ~Engine() override;

  // Made on first use from RenderBackend's off-screen maker; a maker that
  // gave nothing is not asked again by this world.
  RenderBackend* GetOffscreenBackend() override;

 protected:
  void StepServices(float step) override;
  void DeliverInput() override;
  void AdvanceServices(float dt) override;
  void AfterFrame() override;
  void Present() override;

 private:
  static WorldConfig WithStore(WorldConfig config);

  TweenManager tweens_;
  Physics physics_;
  UiSystem ui_;
  AudioSystem audio_;
  VibratorBridge vibrator_;
  NullRenderBackend nullRenderer_;
  std::unique_ptr<RenderBackend> offscreen_;
  bool offscreenFailed_ = false;
};

}  // namespace engine
