#include "platform/sdl/OffscreenContext.h"

#include <SDL2/SDL.h>

#include "platform/gl/GlRenderer.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/RasterizerThreads.h"
#include "platform/sdl/SdlGlyphSource.h"

namespace engine {

OffscreenContext::OffscreenContext() {
  LimitSoftwareRasterizerThreads();  // as the game does: the benchmarks measure its frame
  GlRenderer::SetDrawableSizeSource(&DesktopWindow::CurrentDrawableSize);
  SdlGlyphSource::InstallForPainters();
  // Video stays up for the rest of the process: quitting it unloads the GL
  // driver, and every test would pay for loading it again.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = SDL_GetError();
    return;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) error_ = SDL_GetError();
}

OffscreenContext::~OffscreenContext() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

void OffscreenContext::MakeCurrent() {
  if (context_) SDL_GL_MakeCurrent(window_, context_);
}

}  // namespace engine
