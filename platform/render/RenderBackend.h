// RenderBackend: draws a World's cameras, meshes and canvases. The desktop
// backend implements it with OpenGL; headless there is none for frames, but
// camera pictures (Camera::Render) can still be drawn off screen by a backend
// from the off-screen maker, which the desktop backend installs where a GL
// context can be made (the test programs that link it do so).
#pragma once

#include <functional>
#include <memory>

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

  // Makes a backend for a world that has none of its own to draw pictures
  // with; null when it cannot (no context to be had).
  using OffscreenMaker = std::function<std::unique_ptr<RenderBackend>()>;
  static void SetOffscreenMaker(OffscreenMaker maker);  // empty: none
  static bool HasOffscreenMaker();
  static std::unique_ptr<RenderBackend> MakeOffscreen();  // null without a maker
};

}  // namespace engine
