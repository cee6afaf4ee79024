#include "platform/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/haptics/VibratorBridge.h"
#include "platform/openal/OpenAlAudioDevice.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/WebGlyphSource.h"
#include "platform/web/WebStoreBackend.h"
#include "platform/web/WebVibrator.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";
WebApp* gApp = nullptr;

// Letters are folded to lower case, so "d" and "D" both give Key::A + 3; this needs the letters of
// Key to be consecutive. Other names must match exactly.
Key MapKey(const char* key) {
  if (std::strlen(key) == 1) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c == ' ') return Key::Space;
  }
  static const std::pair<const char*, Key> named[] = {
      {"Escape", Key::Escape}, {"Enter", Key::Return},   {"F11", Key::F11},
      {"F12", Key::F12},       {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
      {"ArrowUp", Key::Up},    {"ArrowDown", Key::Down},
  };
  for (const auto& [name, k] : named)
    if (std::strcmp(key, name) == 0) return k;
  return Key::Unknown;
}

// Tells the page the game could not start (it shows the text over the canvas).
// clang-format off
EM_JS(void, web_show_error, (const char* text), {
  if (Module.showError) Module.showError(UTF8ToString(text));
});
// clang-format on

// The page is left or hidden: flush the store then (browsers may kill it after).
// clang-format off
EM_JS(void, web_watch_page_hide, (), {
  window.addEventListener(
      "pagehide", function() { Module._nursery_web_flush(); });
});
// clang-format on

// clang-format off
EM_JS(void, web_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

// The renderer the page's WebGL2 probe found, unmasked ("" when unknown); to
// be freed.
// clang-format off
EM_JS(char*, web_probed_renderer, (), {
  var name = Module.glRenderer || "";
  var size = lengthBytesUTF8(name) + 1;
  var text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});
// clang-format on

// A restored context has none of the extensions the old one had switched on.
// clang-format off
EM_JS(void, web_enable_extensions, (), {
  var c = GL.currentContext;
  if (!c) return;
  c.initExtensionsDone = false;
  GL.initExtensions(c);
});
// clang-format on

}  // namespace

struct WebAppEvents {
  static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void*) {
    Input& input = gApp->world_.GetInput();
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      // The event also lists fingers that did not change; without this a second touch would press
      // the first one again.
      if (!t.isChanged) continue;
      const Vec2 pos(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        // Pointer 0 is the mouse, so finger slots are shifted by one: the first finger is pointer
        // 1.
        input.Pointer(PointerPhase::Down, gApp->FingerSlot(t.identifier, true) + 1, pos);
      } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        const int slot = gApp->FingerSlot(t.identifier, false);
        if (slot >= 0) input.Pointer(PointerPhase::Move, slot + 1, pos);
      } else {
        const int slot = gApp->FingerSlot(t.identifier, false);
        if (slot >= 0) input.Pointer(PointerPhase::Up, slot + 1, pos);
        gApp->ReleaseFinger(t.identifier);
      }
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events
  }

  // mouseup is heard on the whole window, so mouseDown_ lets through only a release whose press
  // began on the canvas.
  static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void*) {
    Input& input = gApp->world_.GetInput();
    gApp->mousePos_ = Vec2(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
      gApp->mouseDown_ = true;
      input.Pointer(PointerPhase::Down, 0, gApp->mousePos_);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0 && gApp->mouseDown_) {
      gApp->mouseDown_ = false;
      input.Pointer(PointerPhase::Up, 0, gApp->mousePos_);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      input.Pointer(PointerPhase::Move, 0, gApp->mousePos_);
    }
    return EM_TRUE;
  }

  static EM_BOOL KeyEvent(int type, const EmscriptenKeyboardEvent* e, void*) {
    const Key k = MapKey(e->key);
    if (k == Key::Unknown) return EM_FALSE;  // the browser's own keys stay the browser's
    // Ctrl+R, Ctrl+F, Ctrl+L, Ctrl+P and the like are the browser's too; a key
    // let go with a modifier held still ends its press.
    const bool browsers = e->ctrlKey || e->metaKey || e->altKey;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
      if (browsers) return EM_FALSE;
      if (!e->repeat) gApp->world_.GetInput().PressKey(k);
    } else {
      gApp->world_.GetInput().ReleaseKey(k);
    }
    return browsers ? EM_FALSE : EM_TRUE;
  }

  // Keeping the default would throw the context away for good.
  static EM_BOOL Lost(int, const void*, void*) {
    gApp->ContextLost();
    return EM_TRUE;
  }

  static EM_BOOL Restored(int, const void*, void*) {
    gApp->ContextRestored();
    return EM_TRUE;
  }

  static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) {
      gApp->ReleaseAll();  // the key-ups and touch ends go elsewhere now
      gApp->Flush();
    }
    return EM_FALSE;
  }

  static EM_BOOL Blur(int, const EmscriptenFocusEvent*, void*) {
    gApp->ReleaseAll();
    return EM_FALSE;
  }
};

std::unique_ptr<WebApp> WebApp::Create(World& world, std::string* error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  // The canvas's own multisampling costs a software rasterizer four times its
  // shading: there the renderer smooths the edges itself, as on the desktop,
  // and the canvas is single-sampled. A context keeps its attributes for
  // good, so they are chosen from the page's probe, before it is made.
  char* probed = web_probed_renderer();
  const GlRenderer::Rasterizer rasterizer = GlRenderer::Recognise(probed);
  std::free(probed);
  attrs.antialias = rasterizer.software ? EM_FALSE : EM_TRUE;
  // Nor a depth buffer where nothing depth-tested is drawn into the canvas:
  // the browser would clear it every frame.
  attrs.depth = GlRenderer::WindowNeedsDepth(rasterizer) ? EM_TRUE : EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
  if (ctx <= 0) {
    const char* text = "This browser cannot show the game: it has no WebGL2.";
    if (error) *error = text;
    web_show_error(text);
    return nullptr;
  }
  emscripten_webgl_make_context_current(ctx);
  std::unique_ptr<WebApp> app(new WebApp(world));
  app->context_ = static_cast<int>(ctx);
  app->canvasDepth_ = attrs.depth == EM_TRUE;
  gApp = app.get();
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, WebAppEvents::Touch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, WebAppEvents::Touch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, WebAppEvents::Touch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, WebAppEvents::Touch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, WebAppEvents::Mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
                                  WebAppEvents::Mouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
                                    WebAppEvents::Mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
                                  WebAppEvents::KeyEvent);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
                                WebAppEvents::KeyEvent);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, WebAppEvents::Visibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
                               WebAppEvents::Blur);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, WebAppEvents::Lost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, WebAppEvents::Restored);
  web_watch_page_hide();
  // Web Audio starts suspended; the page resumes it on the first touch.
  world.GetAudio().SetDevice(std::make_unique<OpenAlAudioDevice>());
  world.GetVibrator().SetBackend(std::make_unique<WebVibrator>());
  app->Resize();
  return app;
}

WebApp::WebApp(World& world) : world_(world) {}

WebApp::~WebApp() {
  if (gApp == this) gApp = nullptr;  // the frame loop ends at its next call
  if (renderer_) world_.SetRenderBackend(nullptr);
  renderer_.reset();
  if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebApp::MakeRenderer(std::string* error) {
  world_.SetRenderBackend(nullptr);
  WebGlyphSource::InstallForPainters();
  // For the renderer to know a software rasterizer by its name.
  emscripten_webgl_enable_extension(context_, "WEBGL_debug_renderer_info");
  renderer_ = std::make_unique<GlRenderer>(GlslDialect::Es300);
  if (!renderer_->Ok()) {
    if (error) *error = renderer_->Error();
    renderer_.reset();
    return false;
  }
  renderer_->SetWindowDepth(canvasDepth_);
  world_.SetRenderBackend(renderer_.get());
  drawable_ = glm::ivec2(0);  // the new renderer learns the size at the next resize
  return true;
}

// Browser touch identifiers need not be small or consecutive, so a new finger gets the lowest free
// slot: with 0 and 2 taken it is 1. With create false an unknown finger gives -1, as after
// ReleaseAll has already ended its press.
int WebApp::FingerSlot(long identifier, bool create) {
  auto it = fingers_.find(identifier);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int slot = 0;
  for (bool taken = true; taken; ++slot) {
    taken = false;
    for (const auto& [id, s] : fingers_) taken = taken || s == slot;
    if (!taken) break;
  }
  fingers_[identifier] = slot;
  return slot;
}

void WebApp::ReleaseFinger(long identifier) {
  fingers_.erase(identifier);
}

void WebApp::ReleaseAll() {
  Input& input = world_.GetInput();
  for (unsigned k = 1; k < static_cast<unsigned>(Key::Count); ++k)
    input.ReleaseKey(static_cast<Key>(k));
  if (mouseDown_) input.Pointer(PointerPhase::Up, 0, mousePos_);
  // Forgetting the button here, and the fingers below, keeps a late mouseup or touchend from
  // sending a second Up.
  mouseDown_ = false;
  for (const auto& [id, slot] : fingers_) input.Pointer(PointerPhase::Up, slot + 1, mousePos_);
  fingers_.clear();
}

// Keeps two sizes: CSS pixels for Input and drawable pixels for the renderer. A ratio of 0.8 is
// raised to 1, so 400 by 300 CSS pixels draw at 400 by 300.
void WebApp::Resize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
  css_ = glm::vec2(static_cast<float>(w), static_cast<float>(h));
  const glm::ivec2 drawable(static_cast<int>(std::lround(w * ratio)),
                            static_cast<int>(std::lround(h * ratio)));
  // Setting a canvas's size clears it, even to the same value, so it is done only on a change. A
  // zero size keeps the last drawable.
  if (drawable != drawable_ && drawable.x > 0 && drawable.y > 0) {
    emscripten_set_canvas_element_size(kCanvas, drawable.x, drawable.y);
    drawable_ = drawable;
  }
  world_.GetInput().SetWindowSize(css_);
  if (renderer_) renderer_->SetScreenSize(drawable_.x, drawable_.y);
}

bool WebApp::Frame(double stamp) {
  if (gaveUp_) return false;
  // Between the loss and its event every GL call is lost too.
  if (lost_ || !renderer_ || emscripten_is_webgl_context_lost(context_)) return true;
  Resize();
  const float dt =
      last_ == 0 ? 1.0f / 60
                 : snapper_.Next(std::clamp((stamp - last_) / 1000, 0.0, double(kMaxFrameTime)));
  last_ = stamp;
  const bool first = framesDrawn_ == 0;
  if (still_) {
    world_.GetUi().Layout();  // for the window's size, which a played frame would lay out
    renderer_->Render(world_);
  } else {
    world_.Frame(dt);
  }
  ++framesDrawn_;
  if (first) web_first_frame();
  return true;
}

void WebApp::Flush() {
  if (!gaveUp_) world_.GetStore().Save();
}

void WebApp::GiveUp() {
  if (gaveUp_) return;
  ReleaseAll();
  world_.GetStore().Save();
  if (store_) store_->Close();
  gaveUp_ = true;  // the frame loop ends at its next call
}

void WebApp::ContextLost() {
  lost_ = true;
  ReleaseAll();  // the game holds still meanwhile: no stick may stay held
  // Its objects died with the context; deleting them now does nothing, later
  // would name objects of another context.
  world_.SetRenderBackend(nullptr);
  renderer_.reset();
}

void WebApp::ContextRestored() {
  if (!lost_) return;
  emscripten_webgl_make_context_current(context_);
  web_enable_extensions();
  std::string error;
  if (!MakeRenderer(&error)) {
    std::fprintf(stderr, "nursery: cannot draw after the picture came back: %s\n", error.c_str());
    web_show_error("The game cannot draw any more. Reload the page to play on.");
    return;
  }
  lost_ = false;
  last_ = 0;  // the time spent without a picture is not played
  Resize();
}

void WebApp::Run() {
  Resize();
  // The animation callback's time stamp is when the browser began the frame,
  // on the display's refresh; the clock read inside the callback wanders
  // with whatever ran before it.
  emscripten_request_animation_frame_loop(
      [](double stamp, void*) -> EM_BOOL {
        return gApp && gApp->Frame(stamp) ? EM_TRUE : EM_FALSE;
      },
      nullptr);
}

}  // namespace engine

// The pagehide listener calls this as Module._nursery_web_flush: C linkage keeps the name and
// EMSCRIPTEN_KEEPALIVE keeps the linker from dropping it. The app may be gone by then, hence the
// check.
extern "C" EMSCRIPTEN_KEEPALIVE void nursery_web_flush() {
  if (engine::gApp) engine::gApp->Flush();
}

// Frames drawn so far (the speed figures count these, not animation frames).
extern "C" EMSCRIPTEN_KEEPALIVE double nursery_web_frames_drawn() {
  return engine::gApp ? static_cast<double>(engine::gApp->FramesDrawn()) : 0;
}

// The page calls it when another tab asks to play.
extern "C" EMSCRIPTEN_KEEPALIVE void nursery_web_give_up() {
  if (engine::gApp) engine::gApp->GiveUp();
}
