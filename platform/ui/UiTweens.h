// UiTweens: tween shortcuts for UI values (anchored position, fill amount,
// canvas-group alpha, graphic alpha and colour), one line each in game code,
// built on Tweens::To so they die with their widget like every other tween.
#pragma once

#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class UiTweens {
 public:
  static Tween AnchorPos(RectTransform& rect, Vec2 to, float duration);
  static Tween AnchorPosY(RectTransform& rect, float to, float duration);
  static Tween Fill(Image& image, float to, float duration);
  static Tween Fade(CanvasGroup& group, float to, float duration);
  static Tween Fade(Graphic& graphic, float to, float duration);  // the colour's alpha
  static Tween Color(Graphic& graphic, Vec4 to, float duration);
};

}  // namespace engine
