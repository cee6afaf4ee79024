#include "platform/gl/GlWarmUp.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "platform/gl/GlRenderer.h"

namespace engine {

namespace {

// The costliest first: its thread makes the first context, which takes the
// longest (the driver sets itself up), while the others wait.
constexpr GlRenderer::WarmPart kParts[] = {
    GlRenderer::WarmPart::WindowSmoothing, GlRenderer::WarmPart::Ui,
    GlRenderer::WarmPart::SeeThrough,      GlRenderer::WarmPart::Opaque,
    GlRenderer::WarmPart::Window,          GlRenderer::WarmPart::WindowUi};

// A pbuffer config like the window's: the code compiled for drawing into the
// window depends on its colour, depth and stencil formats.
EGLConfig WindowLikeConfig(EGLDisplay display) {
  const EGLint wanted[] = {EGL_SURFACE_TYPE,
                           EGL_PBUFFER_BIT,
                           EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_BIT,
                           EGL_RED_SIZE,
                           8,
                           EGL_GREEN_SIZE,
                           8,
                           EGL_BLUE_SIZE,
                           8,
                           EGL_DEPTH_SIZE,
                           GlRenderer::kDepthBits,
                           EGL_STENCIL_SIZE,
                           GlRenderer::kStencilBits,
                           EGL_NONE};
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, configs, 64, &count)) return nullptr;
  // eglChooseConfig takes sizes as minimums; the window's are exact.
  for (EGLint i = 0; i < count; ++i) {
    auto get = [&](EGLint what) {
      EGLint v = -1;
      eglGetConfigAttrib(display, configs[i], what, &v);
      return v;
    };
    if (get(EGL_RED_SIZE) == 8 && get(EGL_GREEN_SIZE) == 8 && get(EGL_BLUE_SIZE) == 8 &&
        get(EGL_ALPHA_SIZE) == 0 && get(EGL_DEPTH_SIZE) == GlRenderer::kDepthBits &&
        get(EGL_STENCIL_SIZE) == GlRenderer::kStencilBits && get(EGL_SAMPLES) == 0)
      return configs[i];
  }
  return nullptr;
}

// Mesa's switch for its shader cache: without the cache the warm-up's work
// would not reach the window's context, and the first frame would wait for
// it for nothing.
bool ShaderCacheOff() {
  for (const char* name : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"}) {
    const char* v = std::getenv(name);
    if (!v) continue;
    for (const char* yes : {"1", "true", "yes", "y"})
      if (strcasecmp(v, yes) == 0) return true;
  }
  return false;
}

bool SoftwareRasterizer() {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
}

}  // namespace

GlWarmUp::GlWarmUp(int width, int height, Mesh::Ptr mesh)
    : width_(width), height_(height), mesh_(std::move(mesh)) {
  if (!mesh_ || ShaderCacheOff() ||
      !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    return;
  EGLDisplay display =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return;
  display_ = display;
  for (int i = 0; i < static_cast<int>(std::size(kParts)); ++i)
    threads_.emplace_back(&GlWarmUp::Run, this, i);
}

GlWarmUp::~GlWarmUp() {
  Wait();
}

void GlWarmUp::Wait() {
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  if (display_) {
    // Frees the threads' contexts' driver, and waits for its shader cache
    // writes.
    eglTerminate(static_cast<EGLDisplay>(display_));
    display_ = nullptr;
  }
}

void GlWarmUp::Run(int part) {
  EGLDisplay display = static_cast<EGLDisplay>(display_);
  // Contexts are made one at a time by the driver: the costliest part's first.
  auto firstMade = [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    firstMade_ = true;
    made_.notify_all();
  };
  if (part > 0) {
    std::unique_lock<std::mutex> lock(mutex_);
    made_.wait(lock, [this] { return firstMade_; });
  }
  EGLConfig config = nullptr;
  if (eglInitialize(display, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_API))
    config = WindowLikeConfig(display);
  if (!config) {
    if (part == 0) firstMade();
    return;
  }
  const EGLint pbuffer[] = {EGL_WIDTH, 8, EGL_HEIGHT, 8, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, pbuffer);
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
  const bool current = surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
                       eglMakeCurrent(display, surface, surface, context);
  if (part == 0) firstMade();
  if (current) {
    if (SoftwareRasterizer()) {
      GlRenderer renderer(GlslDialect::Core330, GlRenderer::Setup::WarmUp);
      if (renderer.Ok()) {
        renderer.WarmUp(kParts[part], width_, height_, *mesh_);
        ++drawn_;
      }
    }
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
  if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
  eglReleaseThread();
}

}  // namespace engine
