// CanvasGroup: fades and locks a whole UI subtree at once (panels fade in and
// out through it). Alphas multiply down the tree. A subtree whose cascaded
// group alpha is 0 takes no touches (a faded-out panel must not swallow
// presses meant for what lies below); `blocksRaycasts` false takes its
// subtree out of hit-testing, `interactable` false keeps buttons from clicking.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
