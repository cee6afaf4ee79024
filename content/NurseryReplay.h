// NurseryReplay: plays an InputRecording on the nursery scene, frame by frame:
// the world is prepared as the recording started (seed, platform, window
// size, store values), the scene loaded, each frame's input fed before its
// frame runs, and the state hash begun after the first frame, as the
// recording game begins it. The simulator's --replay, the golden replay and
// the recording tests all play through this.
//
//   engine::Engine world(recording.Config());
//   content::NurseryReplay replay(world, recording);
//   while (replay.Step()) {}
//   std::puts(content::StateHash::Text(replay.Hash()).c_str());
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "content/StateHash.h"
#include "platform/core/InputRecording.h"

namespace engine {
class World;
}

namespace content {

class NurseryReplay {
 public:
  // `world` must be fresh (no scene yet) and outlive this.
  NurseryReplay(engine::World& world, const engine::InputRecording& recording);
  ~NurseryReplay();

  // Plays the next frame; false when none was left.
  bool Step();
  size_t FramesPlayed() const { return next_; }
  uint64_t Hash() const;

  // A whole replay on a headless world of its own: the final state hash.
  static uint64_t Play(const engine::InputRecording& recording);

 private:
  engine::World& world_;
  const engine::InputRecording& recording_;
  size_t next_ = 0;
  std::unique_ptr<StateHash> hash_;
};

}  // namespace content
