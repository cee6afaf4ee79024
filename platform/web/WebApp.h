// WebApp: runs a World in the page's canvas ("#canvas"). It makes the WebGL2
// context, turns the browser's touch, mouse and key events into the engine's
// Input (mouse is pointer 0, fingers count from 1, in CSS pixels), keeps the
// canvas at the page's size times the device pixel ratio, and frames on the
// browser's animation callback with the real frame time cut to maxFrameTime
// and snapped to whole refreshes of the display, whose rate it learns from the
// frames (see FrameTimeSnapper).
// When the page is hidden or left, the saved store is flushed. Keys with Ctrl,
// Meta or Alt are the browser's (reload, find, address bar, print).
//
// It owns the renderer. Phones drop the WebGL context when short of memory or
// in the background: then the game holds still (no frames, no GL work) and
// the renderer is let go; when the browser gives the context back a new
// renderer builds every GL object afresh and the game goes on where it was.
// When another tab takes over the game (GiveUp), it stops for good.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>

#include "platform/core/FrameTimeSnapper.h"

namespace engine {

class World;
class GlRenderer;
class WebStoreBackend;

class WebApp {
 public:
  static constexpr float kMaxFrameTime = 0.1f;
  static constexpr double kMaxPixelRatio = 2.0;  // sharper costs too much fill on phones

  // Null with `error` set when the browser gives no WebGL2 context.
  static std::unique_ptr<WebApp> Create(World& world, std::string* error);
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // The renderer on the page's context, given to the world; false with
  // `error` set when it cannot draw.
  bool MakeRenderer(std::string* error);
  // The store the world writes through, closed when another tab takes over.
  void UseStore(WebStoreBackend* store) { store_ = store; }
  // Starts the browser's frame loop; returns at once (the page keeps running).
  void Run();
  // One frame begun by the browser at `stamp` (ms, the animation callback's);
  // false once the game stopped for good.
  bool Frame(double stamp);
  void Flush();   // writes the saved store out
  void GiveUp();  // another tab plays now: save, stop, never write again
  void ContextLost();
  void ContextRestored();
  // Draws the world as it stands at every frame and plays none of it: one
  // moment's drawing, timed as the desktop's render benchmark times it.
  void HoldStill(bool on) { still_ = on; }
  // Frames that drew a picture; the page's own animation frames also tick
  // while the game draws nothing (context lost, given up).
  int64_t FramesDrawn() const { return framesDrawn_; }

  World& GetWorld() { return world_; }
  // Slot of a live touch by the browser's identifier, or a new one.
  int FingerSlot(long identifier, bool create);
  void ReleaseFinger(long identifier);
  void ReleaseAll();
  glm::vec2 CssSize() const { return css_; }

 private:
  explicit WebApp(World& world);
  void Resize();

  World& world_;
  std::unique_ptr<GlRenderer> renderer_;
  WebStoreBackend* store_ = nullptr;
  int context_ = 0;
  bool canvasDepth_ = true;  // the canvas was made with a depth buffer
  bool lost_ = false;        // the context is gone until the browser restores it
  bool gaveUp_ = false;      // another tab plays
  bool still_ = false;
  int64_t framesDrawn_ = 0;
  glm::vec2 css_{0};
  glm::ivec2 drawable_{0};
  double last_ = 0;
  FrameTimeSnapper snapper_{0, kMaxFrameTime};  // the browser does not say its refresh rate
  std::map<long, int> fingers_;
  bool mouseDown_ = false;
  glm::vec2 mousePos_{0};
  friend struct WebAppEvents;
};

}  // namespace engine
