// AnimatorController: the data of a character's animation state machine:
// clips, and layers of states with the transitions between them. Shared by
// every character that uses it (all mothers use one). A layer may mask the
// joints it poses (lower body: hips and legs); later layers win where masks
// overlap.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace engine {

struct AnimatorState {
  AnimatorState() = default;
  AnimatorState(std::string stateName, std::string clipName, float playSpeed = 1)
      : name(std::move(stateName)), clip(std::move(clipName)), speed(playSpeed) {}
  std::string name;
  std::string clip;  // empty: the rest pose
  float speed = 1;
};

struct AnimatorTransition {
  AnimatorTransition() = default;
  AnimatorTransition(std::string target, std::string triggerName,
                     std::vector<std::string> fromStates = {}, float blendSeconds = 0.12f,
                     float exitShare = 1)
      : to(std::move(target)),
        trigger(std::move(triggerName)),
        from(std::move(fromStates)),
        blend(blendSeconds),
        exitTime(exitShare) {}
  std::string to;
  std::string trigger;            // empty: an exit-time transition
  std::vector<std::string> from;  // empty: from any state
  float blend = 0.12f;            // seconds of cross-fade
  // Exit-time transitions fire when the state's clip has played this share of
  // its length (1 = once through).
  float exitTime = 1;
};

struct AnimatorLayer {
  std::string name;
  std::string defaultState;
  std::vector<std::string> mask;  // joints it poses; empty: every joint its clips name
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // the first that matches wins
};

class AnimatorController {
 public:
  std::vector<AnimationClip> clips;
  std::vector<AnimatorLayer> layers;

  const AnimationClip* FindClip(const std::string& name) const;
  const AnimatorState* FindState(const AnimatorLayer& layer, const std::string& name) const;
  // Builder helpers, for scenes written as code.
  AnimationClip& AddClip(AnimationClip clip);
  AnimatorLayer& AddLayer(std::string name, std::string defaultState,
                          std::vector<std::string> mask = {});
};

}  // namespace engine
