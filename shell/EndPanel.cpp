/*
 * Copies the chosen variant's handles into activePanel, puts its title and button in their
 * starting pose, shows the root and starts two tweens that end in the resting layout.
 */
#include "shell/EndPanel.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/UiTweens.h"
#include "shell/GameManager.h"

namespace VrellTemplate {

void EndPanel::Success() {
  activePanel = success;
  Appear(0.5f);
}

void EndPanel::Fail() {
  activePanel = fail;
  Appear(0.5f);
}

void EndPanel::Appear(float duration) {
  engine::RectTransform* title = activePanel.title.Get();
  engine::RectTransform* button = activePanel.continueButton.Get();
  engine::RectTransform* self = activePanel.self.Get();
  if (!title || !button || !self) return;  // a variant the scene did not wire
  const engine::Vec2 start = title->AnchoredPosition();
  // The resting height must be read before the title is lifted, since the tween ends there.
  const float y0 = start.y;
  title->SetAnchoredPosition({start.x, start.y + 1000});
  button->GetNode().SetLocalScale(engine::Vec3(0));
  // Shown only after the starting pose is set, so the finished layout does not flash up first.
  self->GetNode().SetActive(true);
  engine::UiTweens::AnchorPosY(*title, y0, duration);
  engine::Tweens::Scale(button->GetNode(), 1.0f, duration).SetEase(engine::Ease::OutBack);
}

void EndPanel::OnPressRestart() {
  if (GameManager* game = GameManager::instance.Get()) game->RestartScene();
}

}  // namespace VrellTemplate
