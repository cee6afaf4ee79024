// NannyBuilder: the player character, a nanny in an apron built from rounded
// primitives on joint nodes (hips, legs, torso, arms, head) that its two-layer
// animation state machine poses: legs run, arms swing, arms held forward
// while carrying. The root carries the tag "Player", the body, the capsule and
// the controller; the stack point sits in front of the chest.
#pragma once

#include <memory>

#include "platform/anim/AnimatorController.h"
#include "platform/core/World.h"
#include "player/PlayerManager.h"

namespace content {

class NannyBuilder {
 public:
  static PlayerManager& Build(engine::World& w);
  // The state machine: "Lower" (LowerIdle, LowerRun) and "Upper" (UpperIdle,
  // UpperRun, UpperHold), each switched by the trigger of its target's name.
  static std::shared_ptr<const engine::AnimatorController> Controller();

  // Where the carried row starts (in front of the chest, on the character's
  // root), the direction it rises in, and the stack point's scale, which sets
  // the world spacing of the slots (0.093 local units apart when joining).
  static constexpr engine::Vec3 kStackPointPosition{0, 1.0f, 0.62f};
  static constexpr engine::Vec3 kStackRise{0, 1, 0.3f};
  static constexpr float kStackPointScale = 2.4f;
  static engine::Quat StackPointRotation();
};

}  // namespace content
