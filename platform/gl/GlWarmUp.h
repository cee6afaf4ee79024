// GlWarmUp: has a software rasterizer compile the code of the frame's shaders
// while the game starts, before its first frame. llvmpipe compiles that code
// (LLVM, 50-200 ms a piece) at the first draw of each program in each state,
// per context, but keeps it in Mesa's shader cache on disk, where the game's
// own context finds it. So a few threads, each with a GL context of its own
// (EGL, no window: a small surface of the window's pixel format), build a
// renderer without text and draw one part of a frame each
// (GlRenderer::WarmUp), while the main thread makes the window and builds the
// scene. On a GPU driver it stops at once; with Mesa's cache switched off it
// does not start.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/render/Mesh.h"

namespace engine {

class GlWarmUp {
 public:
  // Starts the threads for a window of `width` x `height` drawable pixels.
  // `mesh` is any mesh (made here, not on the threads: meshes count ids).
  GlWarmUp(int width, int height, Mesh::Ptr mesh);
  ~GlWarmUp();  // waits
  GlWarmUp(const GlWarmUp&) = delete;
  GlWarmUp& operator=(const GlWarmUp&) = delete;

  // Waits for every part to be drawn and in the shader cache.
  void Wait();
  // Parts drawn (0 where nothing was compiled: a GPU driver, no EGL).
  int PartsDrawn() const { return drawn_; }

 private:
  void Run(int part);
  int width_, height_;
  Mesh::Ptr mesh_;
  void* display_ = nullptr;  // the EGL display all the threads share
  std::vector<std::thread> threads_;
  std::atomic<int> drawn_{0};
  std::mutex mutex_;
  std::condition_variable made_;
  bool firstMade_ = false;  // the first part's context, made or failed
};

}  // namespace engine
