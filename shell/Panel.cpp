#include "shell/Panel.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/UiTweens.h"

namespace VrellTemplate {

// Every tween on the panel's node goes (its own scale as well as the group's
// alpha): a close still running must not hide a panel opened again.
engine::Tween Panel::FadeTo(engine::CanvasGroup& g, float alpha, float duration) {
  engine::Tweens::Kill(GetNode());
  return engine::UiTweens::Fade(g, alpha, duration);
}

void Panel::Active(bool isActive) {
  engine::CanvasGroup* g = group();
  if (!g) return;
  engine::Tweens::Kill(GetNode());
  g->alpha = isActive ? 1.0f : 0.0f;
  GetNode().SetActive(isActive);
}

void Panel::ActiveSmooth(bool isActive, float duration, std::function<void()> onComplete) {
  engine::CanvasGroup* g = group();
  if (!g) return;
  if (isActive) {
    GetNode().SetActive(true);
    FadeTo(*g, 1, duration).OnComplete([onComplete = std::move(onComplete)] {
      if (onComplete) onComplete();
    });
    return;
  }
  engine::Handle<engine::Node> node = GetNode().GetHandle();
  FadeTo(*g, 0, duration).OnComplete([node, onComplete = std::move(onComplete)] {
    if (node) node->SetActive(false);
    if (onComplete) onComplete();
  });
}

}  // namespace VrellTemplate
