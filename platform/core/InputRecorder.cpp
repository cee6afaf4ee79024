/*
 * Gathers what the Input reports between frames in pending_, then writes it with the frame time as
 * one line when the next frame starts. Idle frames of a known time go into a run line instead,
 * rewritten in place, so the stream must be seekable. The first failure clears ok_, after which
 * nothing more is written and the game goes on. The world must outlive the recorder, whose
 * destructor may still reach its Input.
 */
#include "platform/core/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "platform/core/World.h"

namespace engine {

std::unique_ptr<InputRecorder> InputRecorder::Open(World& world, const std::string& path,
                                                   std::string* error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return OpenStream(world, f, path, error);
}

std::unique_ptr<InputRecorder> InputRecorder::OpenStream(World& world, FILE* stream,
                                                         std::string name, std::string* error) {
  if (!stream) {
    if (error) *error = "cannot write the recording " + name;
    return nullptr;
  }
  // The header is written before the recorder starts to listen, so it comes first whatever is fed
  // in. If it fails, the destructor closes the stream.
  std::unique_ptr<InputRecorder> r(new InputRecorder(world, stream, std::move(name)));
  r->Write(InputRecording::HeaderLine(InputRecording::StartOf(world)));
  if (!r->ok_) {
    if (error) *error = "cannot write the recording " + r->path_;
    return nullptr;
  }
  world.GetInput().SetListener(r.get());
  return r;
}

InputRecorder::InputRecorder(World& world, FILE* file, std::string path)
    : world_(world), file_(file), path_(std::move(path)) {}

InputRecorder::~InputRecorder() {
  if (!finished_) Finish("");
  std::fclose(file_);
}

void InputRecorder::Finish(const std::string& stateHash) {
  if (finished_) return;
  finished_ = true;
  // Another listener may have taken this one's place since; it is left alone.
  if (world_.GetInput().Listener() == this) world_.GetInput().SetListener(nullptr);
  // What was fed in after the last frame never reached the game.
  pending_.clear();
  Write(InputRecording::EndLine(frames_, stateHash));
}

void InputRecorder::Write(const std::string& line) {
  if (!ok_) return;
  const std::string text = line + "\n";
  // One write per line, flushed: a crash leaves whole lines.
  ok_ = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
}

void InputRecorder::OnKey(Key key, bool down) {
  InputRecording::Event e;
  e.kind = down ? InputRecording::Event::Kind::KeyDown : InputRecording::Event::Kind::KeyUp;
  e.key = key;
  pending_.push_back(e);
}

void InputRecorder::OnPointer(const PointerEvent& p) {
  InputRecording::Event e;
  e.kind = InputRecording::Event::Kind::Pointer;
  e.phase = p.phase;
  e.pointerId = p.pointerId;
  e.value = p.position;
  pending_.push_back(e);
}

void InputRecorder::OnStick(Vec2 value) {
  InputRecording::Event e;
  e.kind = InputRecording::Event::Kind::Stick;
  e.value = value;
  pending_.push_back(e);
}

void InputRecorder::OnWindowSize(Vec2 size) {
  InputRecording::Event e;
  e.kind = InputRecording::Event::Kind::WindowSize;
  e.value = size;
  pending_.push_back(e);
}

void InputRecorder::OnFrame(float dt) {
  if (finished_) return;
  if (beforeFrame_) beforeFrame_(frames_);
  if (!ok_) return;
  WriteFrame(dt);
}

void InputRecorder::WriteFrame(float dt) {
  ++frames_;
  // Only a frame without events, and of a time the context still holds, can join a run; any other
  // needs a line of its own.
  const char ref = pending_.empty() ? InputRecording::RunRef(dt, context_) : 0;
  if (!ref) {
    runAt_ = -1;
    Write(InputRecording::FrameLine(dt, pending_, context_));
    pending_.clear();
    return;
  }
  // An idle frame of a time of late goes into the run line, the file's last:
  // its last item is written again over itself (it only grows).
  if (runAt_ >= 0 && ref == '.' && itemFrames_ < InputRecording::kMaxRun) {
    ++itemFrames_;
  } else {
    if (runAt_ < 0 || runLength_ >= static_cast<long>(InputRecording::kRunLine)) {
      runAt_ = std::ftell(file_);
      ok_ = ok_ && runAt_ >= 0;
      runLength_ = 0;
    }
    itemAt_ = runLength_;
    itemRef_ = ref;
    itemFrames_ = 1;
  }
  // After twelve idle frames the line is *12. One frame of the time before makes it *12a, and a
  // second such frame rewrites the last item: *12a2. Each write starts at the item and covers the
  // old newline.
  const std::string item = InputRecording::RunItem(itemRef_, itemFrames_, itemAt_ == 0);
  ok_ = ok_ && std::fseek(file_, runAt_ + itemAt_, SEEK_SET) == 0;
  Write(item);
  runLength_ = itemAt_ + static_cast<long>(item.size());
  context_.Play(dt);
}

}  // namespace engine
