// DesktopWindow: the game's SDL window with an OpenGL 3.3 core context made
// current, 4x multisampled where the driver offers it. Pointer events come in
// window pixels (WindowSize); GL draws in drawable pixels (DrawableSize),
// which differ on high-DPI screens. Render tests can make a hidden one for a
// context of their own.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct DesktopWindowConfig {
  int width = 540;  // window pixels
  int height = 960;
  std::string title = "Nursery";
  int samples = 4;  // multisampling asked for; falls back to none
  bool vsync = true;
  bool hidden = false;
  bool resizable = true;
};

class DesktopWindow {
 public:
  // The drawable size of the window whose GL context is current; false when
  // none is (GlRenderer's drawable-size source).
  static bool CurrentDrawableSize(int* width, int* height);

  // Initialises SDL's video (counted, so several owners may coexist) and makes
  // the window and context; null with `error` set when neither works.
  static std::unique_ptr<DesktopWindow> Create(const DesktopWindowConfig& config = {},
                                               std::string* error = nullptr);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  glm::vec2 WindowSize() const;     // window pixels: the pointer's space
  glm::ivec2 DrawableSize() const;  // GL pixels: the viewport's size
  void SetSize(int width, int height);

  // Desktop full screen (the desktop's own mode, no mode switch).
  bool SetFullscreen(bool on);  // false when the driver refused
  bool IsFullscreen() const;
  void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

  void MakeCurrent();
  void Swap();
  void Show();  // for a window made hidden

  int Samples() const { return samples_; }  // multisampling granted, 0 for none
  bool Vsync() const { return vsync_; }
  uint32_t Id() const;  // SDL window id, as in window events
  SDL_Window* SdlWindow() const { return window_; }
  void* GlContext() const { return context_; }

 private:
  DesktopWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int samples_ = 0;
  bool vsync_ = false;
};

}  // namespace engine
