/*
 * Catches the loss of an X11 window by two routes, the Xlib error handler and the DestroyNotify
 * event; both set `gGone`, which Gone reports. The handler takes no user data, so the state lives
 * in globals and serves one active guard at a time. Where the window is not on X11 the constructor
 * returns early and the other methods do nothing.
 */
#include "platform/sdl/X11WindowGuard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

namespace engine {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, Bool);

// Xlib calls its handler from inside whatever call found the error: plain
// state, one window at a time.
void* gX11 = nullptr;
SetErrorHandler gSetErrorHandler = nullptr;
Sync gSync = nullptr;
ErrorHandler gBefore = nullptr;
Display* gDisplay = nullptr;
Window gWindow = 0;
std::atomic<bool> gGone{false};

int OnError(Display* display, XErrorEvent* e) {
  if (gGone || e->resourceid == gWindow || e->error_code == BadDrawable ||
      e->error_code == BadWindow) {
    // Once this is set, every later error is swallowed, whatever it is about.
    gGone = true;
    return 0;
  }
  return gBefore ? gBefore(display, e) : 0;
}

}  // namespace

X11WindowGuard::X11WindowGuard(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version filled in here before it writes the rest of `info`.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // SDL has Xlib loaded already; the game does not link it itself.
  gX11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!gX11) return;
  gSetErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(gX11, "XSetErrorHandler"));
  gSync = reinterpret_cast<Sync>(dlsym(gX11, "XSync"));
  if (!gSetErrorHandler || !gSync) {
    dlclose(gX11);
    gX11 = nullptr;
    return;
  }
  gDisplay = info.info.x11.display;
  gWindow = info.info.x11.window;
  gGone = false;
  // Installed only after the window and the flag are set, since OnError reads them.
  gBefore = gSetErrorHandler(&OnError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  active_ = true;
}

X11WindowGuard::~X11WindowGuard() {
  if (!active_) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  gSetErrorHandler(gBefore);
  dlclose(gX11);
  gX11 = nullptr;
  gDisplay = nullptr;
  gWindow = 0;
}

bool X11WindowGuard::Gone() const {
  return active_ && gGone;
}

bool X11WindowGuard::Handle(const SDL_Event& e) {
  if (!active_ || e.type != SDL_SYSWMEVENT || !e.syswm.msg ||
      e.syswm.msg->subsystem != SDL_SYSWM_X11)
    return false;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == gWindow) gGone = true;
  return gGone;
}

void X11WindowGuard::Settle() {
  // XSync waits until the server has handled all requests, so their errors reach OnError now;
  // False keeps the queued events.
  if (active_ && gDisplay) gSync(gDisplay, False);
}

}  // namespace engine
