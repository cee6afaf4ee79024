// RenderBackend: draws a World's cameras, meshes and canvases. The desktop
// backend implements it with OpenGL; headless there is none.
#pragma once

namespace engine {

class World;
class Camera;
class RenderTexture;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(World& world) = 0;  // frame phase 8
  // Draws `camera` into `target` and reads the pixels back into its image;
  // false when this backend cannot.
  virtual bool RenderCamera(World& /*world*/, Camera& /*camera*/, RenderTexture& /*target*/) {
    return false;
  }
};

}  // namespace engine
