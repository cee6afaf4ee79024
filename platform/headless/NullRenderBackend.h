// NullRenderBackend: the renderer of a world without a window. It draws
// nothing and counts the frames it was asked to draw, so tests can see that
// the frame reached its render step; camera pictures it leaves to the
// off-screen backend, when the program has one (see RenderBackend.h).
#pragma once

#include "platform/render/RenderBackend.h"

namespace engine {

class NullRenderBackend final : public RenderBackend {
 public:
  void Render(World&) override { ++frames_; }
  int Frames() const { return frames_; }

 private:
  int frames_ = 0;
};

}  // namespace engine
