/*
 * Looks up clips and states by name with a linear search: the first of equal names wins and an
 * unknown name gives null.
 */
#include "platform/anim/AnimatorController.h"

namespace engine {

const AnimationClip* AnimatorController::FindClip(const std::string& name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

const AnimatorState* AnimatorController::FindState(const AnimatorLayer& layer,
                                                   const std::string& name) const {
  for (const AnimatorState& s : layer.states)
    if (s.name == name) return &s;
  return nullptr;
}

AnimationClip& AnimatorController::AddClip(AnimationClip clip) {
  clips.push_back(std::move(clip));
  // The reference points into the vector, so the next AddClip may invalidate it; finish with one
  // clip before adding another. AddLayer's result has the same limit.
  return clips.back();
}

AnimatorLayer& AnimatorController::AddLayer(std::string name, std::string defaultState,
                                            std::vector<std::string> mask) {
  layers.push_back({std::move(name), std::move(defaultState), std::move(mask), {}, {}});
  return layers.back();
}

}  // namespace engine
