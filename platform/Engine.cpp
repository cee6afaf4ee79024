/*
 * Hands each phase of the world's frame to the service that works in it: physics steps, UI input,
 * tween time, then audio and drawing through their own hooks. The constructor registers the
 * services with the world; the destructor ends tweens before nodes.
 */
#include "platform/Engine.h"

#include "platform/headless/MemoryStoreBackend.h"
#include "platform/headless/RecordingAudioDevice.h"
#include "platform/headless/RecordingVibratorBackend.h"
#include "platform/render/RenderBackend.h"

namespace engine {

WorldConfig Engine::WithStore(WorldConfig config) {
  // Runs while the World base is still being built, so the default store has to go into the config
  // before the base takes it.
  if (!config.store) config.store = std::make_unique<MemoryStoreBackend>();
  return config;
}

Engine::Engine(WorldConfig config)
    : World(WithStore(std::move(config))),
      physics_(*this),
      ui_(*this),
      audio_(std::make_unique<RecordingAudioDevice>()),
      vibrator_(std::make_unique<RecordingVibratorBackend>(true)) {
  AttachServices({&tweens_, &physics_, &ui_, &audio_, &vibrator_});
  SetDefaultRenderBackend(&nullRenderer_);
}

Engine::~Engine() {
  // The scene goes while the services it uses still exist; no tween runs a
  // callback on the way.
  tweens_.KillAll();
  DestroyEverything();
  offscreen_.reset();
}

RenderBackend* Engine::GetOffscreenBackend() {
  // A made backend is reused and a failed attempt is remembered. With no maker registered neither
  // changes, so a later call may still succeed.
  if (!offscreen_ && !offscreenFailed_ && RenderBackend::HasOffscreenMaker()) {
    offscreen_ = RenderBackend::MakeOffscreen();
    offscreenFailed_ = !offscreen_;
  }
  return offscreen_.get();
}

void Engine::StepServices(float step) {
  physics_.Step(step);
}

void Engine::DeliverInput() {
  ui_.ProcessInput();
}

void Engine::AdvanceServices(float dt) {
  tweens_.Advance(dt);
}

void Engine::AfterFrame() {
  audio_.Update();
}

void Engine::Present() {
  GetRenderBackend()->Render(*this);
}

}  // namespace engine
