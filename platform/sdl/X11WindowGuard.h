// X11WindowGuard: a game window destroyed under the game (`xdotool
// windowclose`, a window manager that crashed) is a close, not the end of the
// process. Xlib's own handler exits with status 1 at the first error that
// drawing into the gone window raises (BadDrawable at the swap), before the
// store is written out. While the guard lives, the window's DestroyNotify and
// any error about it only mark the window gone; other errors go on to the
// handler before. Does nothing where SDL does not run the window on X11.
#pragma once

union SDL_Event;
struct SDL_Window;

namespace engine {

class X11WindowGuard {
 public:
  explicit X11WindowGuard(SDL_Window* window);
  ~X11WindowGuard();  // puts the handler before back
  X11WindowGuard(const X11WindowGuard&) = delete;
  X11WindowGuard& operator=(const X11WindowGuard&) = delete;

  // Whether the window was destroyed under the game.
  bool Gone() const;
  // Looks at one event (SDL passes the X events on as system events); true
  // when it tells the window is gone.
  bool Handle(const SDL_Event& e);
  // Takes the replies still due to the display while the guard's handler is
  // in place: the errors of destroying a window that was already gone. Call
  // after the window is destroyed, before SDL's video goes.
  void Settle();

 private:
  bool active_ = false;
};

}  // namespace engine
