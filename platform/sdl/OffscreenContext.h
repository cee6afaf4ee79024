// OffscreenContext: a hidden SDL window with an OpenGL 3.3 core context, for
// render tests, benchmarks and tools that draw without showing anything
// (SDL_VIDEODRIVER=offscreen gives a real context with no display server).
#pragma once

#include <string>

struct SDL_Window;

namespace engine {

class OffscreenContext {
 public:
  OffscreenContext();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  bool Ok() const { return context_ != nullptr; }
  const std::string& Error() const { return error_; }
  void MakeCurrent();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string error_;
};

}  // namespace engine
