#include "platform/sdl/OffscreenRenderBackend.h"

#include <SDL2/SDL.h>

#include "platform/gl/GlRenderer.h"
#include "platform/sdl/OffscreenContext.h"

namespace engine {

namespace {

// One hidden context for the process, never torn down: closing it would
// unload the driver, and the next picture would pay for loading it again.
OffscreenContext& SharedContext() {
  static OffscreenContext* context = new OffscreenContext();
  return *context;
}

// Makes the shared context current for the length of a scope, then puts the
// caller's back.
class UseShared {
 public:
  UseShared() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {
    SharedContext().MakeCurrent();
  }
  ~UseShared() {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
  }
  UseShared(const UseShared&) = delete;
  UseShared& operator=(const UseShared&) = delete;

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<OffscreenRenderBackend> OffscreenRenderBackend::Create(std::string* error) {
  UseShared use;  // first: making the shared context makes it current
  if (!SharedContext().Ok()) {
    if (error) *error = "no GL context: " + SharedContext().Error();
    return nullptr;
  }
  std::unique_ptr<OffscreenRenderBackend> backend(new OffscreenRenderBackend());
  backend->renderer_ = std::make_unique<GlRenderer>();
  if (!backend->renderer_->Ok()) {
    if (error) *error = backend->renderer_->Error();
    backend->renderer_.reset();
    return nullptr;
  }
  return backend;
}

void OffscreenRenderBackend::Install(std::function<void()> afterCreate) {
  RenderBackend::SetOffscreenMaker([afterCreate]() -> std::unique_ptr<RenderBackend> {
    auto backend = Create();
    if (backend && afterCreate) afterCreate();
    return backend;
  });
}

OffscreenRenderBackend::~OffscreenRenderBackend() {
  if (!renderer_) return;
  UseShared use;  // its GL objects belong to the shared context
  renderer_.reset();
}

bool OffscreenRenderBackend::RenderCamera(World& world, Camera& camera, RenderTexture& target) {
  UseShared use;
  return renderer_->RenderCamera(world, camera, target);
}

}  // namespace engine
