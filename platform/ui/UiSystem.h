// UiSystem: canvases, hit-testing and pointer dispatch (placeholder until the UI model lands).
#pragma once

namespace engine {

class World;

class UiSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}
  // Frame phase 2: the pointer events of this frame to the top-most raycast targets.
  void ProcessInput();

 private:
  World& world_;
};

}  // namespace engine
