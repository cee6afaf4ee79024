/*
 * Hands Tweens::To a target, a getter, a setter, an end value and a duration for one UI value, so
 * the tween reads and writes the live widget.
 */
#include "platform/ui/UiTweens.h"

namespace engine {

Tween UiTweens::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
  return Tweens::To(
      rect, [](RectTransform& r) { return r.AnchoredPosition(); },
      [](RectTransform& r, Vec2 v) { r.SetAnchoredPosition(v); }, to, duration);
}

// SetAnchoredY reads x again on each write, so a change of x made meanwhile is kept.
Tween UiTweens::AnchorPosY(RectTransform& rect, float to, float duration) {
  return Tweens::To(
      rect, [](RectTransform& r) { return r.AnchoredPosition().y; },
      [](RectTransform& r, float y) { r.SetAnchoredY(y); }, to, duration);
}

Tween UiTweens::Fill(Image& image, float to, float duration) {
  return Tweens::To(
      image, [](Image& i) { return i.fillAmount; }, [](Image& i, float v) { i.SetFillAmount(v); },
      to, duration);
}

Tween UiTweens::Fade(CanvasGroup& group, float to, float duration) {
  return Tweens::To(
      group, [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float v) { g.alpha = v; },
      to, duration);
}

Tween UiTweens::Fade(Graphic& graphic, float to, float duration) {
  return Tweens::To(
      graphic, [](Graphic& g) { return g.Alpha(); }, [](Graphic& g, float v) { g.SetAlpha(v); }, to,
      duration);
}

// Covers all four channels, so a Fade running on the same graphic writes the same alpha.
Tween UiTweens::Color(Graphic& graphic, Vec4 to, float duration) {
  return Tweens::To(
      graphic, [](Graphic& g) { return g.color; }, [](Graphic& g, Vec4 v) { g.color = v; }, to,
      duration);
}

}  // namespace engine
