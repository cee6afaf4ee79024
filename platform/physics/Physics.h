// Physics: bodies, colliders and trigger volumes of a World (placeholder until physics lands).
#pragma once

namespace engine {

class World;

class Physics {
 public:
  explicit Physics(World& world) : world_(world) {}
  // One fixed step after the components' physics steps: move bodies, resolve
  // the player against solid colliders, deliver trigger enter/leave.
  void Step(float dt);

 private:
  World& world_;
};

}  // namespace engine
