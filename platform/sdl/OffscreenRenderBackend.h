// OffscreenRenderBackend: draws camera pictures for a world without a window
// (tests, tools): a GlRenderer of its own on a hidden GL context shared by the
// whole process, made current only while it draws and put back afterwards,
// so it never disturbs a context someone else is drawing with. Frames are not
// drawn (Render does nothing). Install() makes it the off-screen maker every
// headless Engine asks when a camera is rendered.
#pragma once

#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace engine {

class GlRenderer;

class OffscreenRenderBackend final : public RenderBackend {
 public:
  // Null with `error` set when no GL context can be made.
  static std::unique_ptr<OffscreenRenderBackend> Create(std::string* error = nullptr);
  // RenderBackend::SetOffscreenMaker with Create; `afterCreate` runs after
  // each successful one (the test programs pin the driver's libraries there).
  static void Install(std::function<void()> afterCreate = {});
  ~OffscreenRenderBackend() override;

  void Render(World&) override {}
  bool RenderCamera(World& world, Camera& camera, RenderTexture& target) override;

 private:
  OffscreenRenderBackend() = default;
  std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace engine
