// InputRecorder: writes what a World receives into an InputRecording file as
// it comes: the start (seed, platform, window size, the store's values, the
// build) when it opens, then a line for each frame at the frame's start,
// before the frame runs, flushed at once, so a crash in any frame leaves a
// file that replays up to and including it. Idle frames of the times of late
// share a run line, the file's last while it runs, whose last item is written
// again over itself each frame. Open it after the store is in place and
// before the scene loads; Finish writes the end line with the state hash.
//
//   auto rec = engine::InputRecorder::Open(world, "play.rec", &why);
//   ... frames ...
//   rec->Finish(hash);
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/InputListener.h"
#include "platform/core/InputRecording.h"

namespace engine {

class World;

class InputRecorder : public InputListener {
 public:
  // Null with `error` set (one line) when the file cannot be written.
  static std::unique_ptr<InputRecorder> Open(World& world, const std::string& path,
                                             std::string* error);
  // The same into a stream the caller opened, which the recorder then owns
  // and closes: a page without files keeps its recording in memory
  // (open_memstream). `name` stands for it in messages and Path().
  static std::unique_ptr<InputRecorder> OpenStream(World& world, FILE* stream, std::string name,
                                                   std::string* error);
  ~InputRecorder() override;  // stops listening; ends the file (without a hash) unless Finish did
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // The end line: the frame count and `stateHash` (may be empty). Stops listening.
  void Finish(const std::string& stateHash);
  int64_t Frames() const { return frames_; }
  const std::string& Path() const { return path_; }
  // False once a write failed (the disk is full, say); the game plays on.
  bool Ok() const { return ok_; }
  // Called at each frame's start, before the frame runs, with the number
  // of frames before it: a place to begin the state hash after the first
  // frame where the program has no hook after a frame (the web page).
  void BeforeEachFrame(std::function<void(int64_t framesBefore)> fn) {
    beforeFrame_ = std::move(fn);
  }

  void OnKey(Key key, bool down) override;
  void OnPointer(const PointerEvent& e) override;
  void OnStick(Vec2 value) override;
  void OnWindowSize(Vec2 size) override;
  void OnFrame(float dt) override;

 private:
  InputRecorder(World& world, FILE* file, std::string path);
  void Write(const std::string& line);
  void WriteFrame(float dt);

  World& world_;
  FILE* file_;
  std::string path_;
  std::vector<InputRecording::Event> pending_;  // fed in since the last frame
  InputRecording::Context context_;             // what the next frame line is written against
  long runAt_ = -1;                             // file offset of the open run line, -1 when none
  long runLength_ = 0;                          // its bytes so far, without the newline
  long itemAt_ = 0;                             // where in it its last item begins
  char itemRef_ = '.';                          // whose time the last item is (see RunRef)
  int64_t itemFrames_ = 0;
  int64_t frames_ = 0;
  bool ok_ = true;
  bool finished_ = false;
  std::function<void(int64_t)> beforeFrame_;
};

}  // namespace engine
