// Sparkle: a short burst of little stars (the children of its node) flying
// out and up from where something was just built or bought, shrinking away;
// then the whole burst is gone. Purely a look: no rule reads it, it uses no
// random numbers (so it cannot shift the game's draws) and lives 0.6 s.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class World;
}

namespace VrellTemplate {

class Sparkle : public engine::Component {
 public:
  static constexpr const char* kTemplate = "fx/sparkle";
  static constexpr float kSeconds = 0.6f;
  static constexpr float kReach = 1.4f;  // how far out the stars fly, in world units

  // Spawns a burst at the world position `at`; nothing if the template is missing.
  static void Burst(engine::World& world, const engine::Vec3& at);

 protected:
  void OnStart() override;
};

}  // namespace VrellTemplate
