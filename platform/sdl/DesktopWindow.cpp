/*
 * Makes an SDL window and its GL context as a pair, trying again without multisampling when either
 * fails. Create does the process-wide setup first, then fills a DesktopWindow step by step, so an
 * early return leaves the cleanup to the destructor. The remaining methods mostly forward to SDL
 * with the stored handles.
 */
#include "platform/sdl/DesktopWindow.h"

#include <SDL.h>

#include <vector>

#include "platform/gl/GlRenderer.h"
#include "platform/sdl/RasterizerThreads.h"
#include "platform/sdl/SdlGlyphSource.h"

namespace engine {

namespace {

// SDL keeps these attributes globally and reads them when a window and context are made, so they
// are set before each try; the reset drops values left by earlier code.
void SetGlAttributes(int samples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, GlRenderer::kDepthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, GlRenderer::kStencilBits);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

bool DesktopWindow::CurrentDrawableSize(int* width, int* height) {
  SDL_Window* win = SDL_GL_GetCurrentWindow();
  if (!win) return false;
  SDL_GL_GetDrawableSize(win, width, height);
  return true;
}

std::unique_ptr<DesktopWindow> DesktopWindow::Create(const DesktopWindowConfig& config,
                                                     std::string* error) {
  LimitSoftwareRasterizerThreads();
  GlRenderer::SetDrawableSizeSource(&CurrentDrawableSize);
  SdlGlyphSource::InstallForPainters();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<DesktopWindow> w(new DesktopWindow);  // from here its destructor quits video
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  // With samples 4 the tries are 4, then 0; with samples 0 there is just the one plain try.
  std::vector<int> tries;
  if (config.samples > 0) tries.push_back(config.samples);
  tries.push_back(0);
  std::string why;
  for (int samples : tries) {
    SetGlAttributes(samples);
    // The pixel format is fixed at window creation, so each try needs a new window.
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!w->window_) {
      why = std::string("window: ") + SDL_GetError();
      continue;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) break;
    why = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    // Dropped and nulled so that the next try does not leak it and the destructor does not destroy
    // it again.
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  // A window without a context never leaves the loop, so this one test covers both failures; `why`
  // holds the last try's reason.
  if (!w->context_) {
    if (error) *error = why;
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  int buffers = 0;
  // The driver may grant a different count than asked, so it is read back; samples_ stays 0
  // without a multisample buffer.
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
  if (buffers > 0) SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &w->samples_);
  w->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!config.vsync) SDL_GL_SetSwapInterval(0);
  return w;
}

DesktopWindow::~DesktopWindow() {
  // Either handle may be null after a failed Create. The context goes before its window, and the
  // quit balances Create's counted init.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::vec2 DesktopWindow::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 DesktopWindow::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void DesktopWindow::SetSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
}

bool DesktopWindow::SetFullscreen(bool on) {
  return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool DesktopWindow::IsFullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so desktop full screen counts too.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void DesktopWindow::Show() {
  SDL_ShowWindow(window_);
}

void DesktopWindow::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
}

void DesktopWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

uint32_t DesktopWindow::Id() const {
  return SDL_GetWindowID(window_);
}

}  // namespace engine
