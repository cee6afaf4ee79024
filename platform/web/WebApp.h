// WebApp: runs a World in the page's canvas ("#canvas"). It makes the WebGL2
// context, turns the browser's touch, mouse and key events into the engine's
// Input (mouse is pointer 0, fingers count from 1, in CSS pixels), keeps the
// canvas at the page's size times the device pixel ratio, and frames on the
// browser's animation callback with the real frame time cut to maxFrameTime.
// When the page is hidden or left, the saved store is flushed.
#pragma once

#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>

namespace engine {

class World;
class GlRenderer;

class WebApp {
 public:
  static constexpr float kMaxFrameTime = 0.1f;
  static constexpr double kMaxPixelRatio = 2.0;  // sharper costs too much fill on phones

  // Null with `error` set when the browser gives no WebGL2 context.
  static std::unique_ptr<WebApp> Create(World& world, std::string* error);
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // Starts the browser's frame loop; returns at once (the page keeps running).
  void Run(GlRenderer& renderer);
  void Frame();
  void Flush();  // writes the saved store out

  World& GetWorld() { return world_; }
  // Slot of a live touch by the browser's identifier, or a new one.
  int FingerSlot(long identifier, bool create);
  void ReleaseFinger(long identifier);
  void ReleaseAll();
  glm::vec2 CssSize() const { return css_; }

 private:
  explicit WebApp(World& world) : world_(world) {}
  void Resize();

  World& world_;
  GlRenderer* renderer_ = nullptr;
  int context_ = 0;
  glm::vec2 css_{0};
  glm::ivec2 drawable_{0};
  double last_ = 0;
  std::map<long, int> fingers_;
  bool mouseDown_ = false;
  glm::vec2 mousePos_{0};
  friend struct WebAppEvents;
};

}  // namespace engine
