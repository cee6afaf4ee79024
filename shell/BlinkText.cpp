/*
 * Starts one endless back-and-forth tween at start-up, on the text's alpha or on the node's scale
 * as fadeOut selects, and leaves all later work to the tween system.
 */
#include "shell/BlinkText.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace VrellTemplate {

void BlinkText::OnStart() {
  engine::Node& n = GetNode();
  if (fadeOut) {
    if (engine::Text* t = n.GetComponent<engine::Text>())
      engine::UiTweens::Fade(*t, 0.3f, 1)
          .SetEase(engine::Ease::Linear)
          .SetLoops(-1, engine::LoopType::PingPong);
    return;
  }
  // Scaling works about the pivot, so it is centred before the tween starts.
  if (engine::RectTransform* r = n.GetComponent<engine::RectTransform>()) r->pivot = {0.5f, 0.5f};
  engine::Tweens::Scale(n, 1.2f, 1)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::PingPong);
}

}  // namespace VrellTemplate
