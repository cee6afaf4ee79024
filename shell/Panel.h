// Panel: the base of every screen of the canvas. A panel is shown and hidden
// at once or by fading the canvas group on its node; a hidden panel's node is
// inactive and its alpha 0, so a later fade-in starts from nothing.
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

namespace VrellTemplate {

class Panel : public engine::Component {
 public:
  // Alpha 1 and active, or alpha 0 and inactive, at once.
  void Active(bool isActive);
  // Showing activates at once and fades the alpha to 1; hiding fades it to 0
  // and deactivates the node at the end, before `onComplete` runs. Either call
  // kills every tween on the panel's node first (its scale included), so the
  // latest request decides.
  void ActiveSmooth(bool isActive, float duration, std::function<void()> onComplete = {});

 protected:
  // Looked up at each use: the scene gives every panel one.
  engine::CanvasGroup* group() const { return GetNode().GetComponent<engine::CanvasGroup>(); }

 private:
  engine::Tween FadeTo(engine::CanvasGroup& g, float alpha, float duration);
};

}  // namespace VrellTemplate
