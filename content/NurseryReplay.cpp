#include "content/NurseryReplay.h"

#include "content/NurseryScene.h"
#include "platform/Engine.h"
#include "platform/core/World.h"

namespace content {

NurseryReplay::NurseryReplay(engine::World& world, const engine::InputRecording& recording)
    : world_(world), recording_(recording) {
  recording.Prepare(world);
  world.LoadScene(NurseryScene::Register(world));
}

NurseryReplay::~NurseryReplay() = default;

bool NurseryReplay::Step() {
  const auto& frames = recording_.Frames();
  if (next_ >= frames.size()) return false;
  const engine::InputRecording::Frame& f = frames[next_++];
  engine::InputRecording::Feed(f, world_.GetInput());
  world_.Frame(f.dt);
  // As the recording game does: the hash begins after the scene's first frame.
  if (!hash_)
    hash_ = std::make_unique<StateHash>(world_);
  else
    hash_->Follow();
  return true;
}

uint64_t NurseryReplay::Hash() const {
  // A recording of no frames: the hash of the scene as it loaded.
  return hash_ ? hash_->Value() : StateHash(world_).Value();
}

uint64_t NurseryReplay::Play(const engine::InputRecording& recording) {
  engine::Engine world(recording.Config());
  NurseryReplay replay(world, recording);
  while (replay.Step()) {
  }
  return replay.Hash();
}

}  // namespace content
