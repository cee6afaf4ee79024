// RenderBackend: draws a World's cameras, meshes and canvases. The desktop
// backend implements it with OpenGL; headless there is none.
#pragma once

namespace engine {

class World;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(World& world) = 0;  // frame phase 8
};

}  // namespace engine
