// The web build has no SDL: the renderer asks it for the drawable size only
// when it was never told, and the web app always tells it.
#pragma once
typedef struct SDL_Window SDL_Window;
inline SDL_Window* SDL_GL_GetCurrentWindow() { return nullptr; }
inline void SDL_GL_GetDrawableSize(SDL_Window*, int* w, int* h) { *w = *h = 0; }
