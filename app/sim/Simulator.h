// Simulator: the real nursery scene on the headless engine (no window, no GL,
// recording audio and vibrator), played by the Autopilot through a finger on
// the joystick and taps on the screen, with fixed 1/60 s frames and seeded
// random numbers, as fast as the machine runs it; or a recorded play, frame
// by frame as it was recorded, ending on its state hash. After every frame it checks
// the game's promises (money conserved, the stack within its capacity, the
// seats' counters within their needs, a bounded node count) and keeps what the
// report needs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/sim/SimReport.h"

namespace engine {
class Engine;
class InputRecorder;
class InputRecording;
}  // namespace engine
namespace content {
class NurseryReplay;
}

namespace sim {

struct SimOptions {
  double minutes = 10;
  uint64_t seed = 1;
  std::string storePath;              // a SQLite store file; empty: in memory
  std::optional<int32_t> startMoney;  // written under "money" before the start
  bool allUnlocked = false;           // every site built, playgrounds at 4, upgrades at 5
  size_t nodeBound = 20000;           // more nodes alive than this fails the run
  bool sampleMemory = false;          // the resident size at the start and every minute
  // Plays this recording instead of the autopilot: its seed, store, window
  // and frames; minutes, seed, store, start money and unlocking are ignored.
  // Not owned; it must outlive the simulator.
  const engine::InputRecording* replay = nullptr;
  // Records the autopilot's play into this file (nursery --record's format,
  // ended with the run's state hash): the page and the desktop's replays
  // play it to the same state. Empty: none. Not with a replay.
  std::string recordPath;
};

class Simulator {
 public:
  explicit Simulator(SimOptions options);
  ~Simulator();
  // Runs the whole time and returns the report.
  SimReport Run();
  // Why the recording asked for (recordPath) is not whole, or empty.
  const std::string& RecordError() const { return recordError_; }
  // The world, for tests that look further.
  engine::Engine& World() { return *world_; }

 private:
  struct Observer;
  SimOptions options_;
  std::unique_ptr<engine::Engine> world_;
  std::unique_ptr<content::NurseryReplay> replay_;
  std::unique_ptr<engine::InputRecorder> recorder_;
  std::string recordError_;
};

}  // namespace sim
