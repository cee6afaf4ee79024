/*
 * Folds the two toggles in and out of the settings button and passes their presses on to the data
 * and sound managers. Start-up records where the toggles were laid out, then shrinks and hides
 * them; unfolding later flies them back to those recorded places. A press on the gear goes through
 * one shared fold routine, which spins the icon and starts a sequence whose callbacks move each
 * toggle.
 */
#include "shell/SettingsPanel.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/UiTweens.h"
#include "shell/DataManager.h"
#include "shell/SoundManager.h"

namespace VrellTemplate {

namespace {
bool SoundOn() {
  // Without a data manager the setting reads as off.
  const DataManager* d = DataManager::instance.Get();
  return d && d->sound;
}
bool VibrationOn() {
  const DataManager* d = DataManager::instance.Get();
  return d && d->vibration;
}
void Show(const engine::Handle<engine::Image>& img, const SettingsSprite& sprites, bool isOn) {
  if (engine::Image* i = img.Get()) i->sprite = sprites.For(isOn);
}
}  // namespace

void SettingsPanel::OnStart() {
  engine::RectTransform* sound = soundButton.Get();
  engine::RectTransform* vibration = vibrationButton.Get();
  engine::RectTransform* gear = settingsButton.Get();
  if (sound) soundStartPos = sound->AnchoredPosition();
  if (vibration) vibrationStartPos = vibration->AnchoredPosition();
  // Runs after both layout positions are stored: once a toggle sits on the gear, its unfolded
  // place can no longer be read from it.
  for (engine::RectTransform* t : {sound, vibration}) {
    if (!t) continue;
    t->GetNode().SetLocalScale(engine::Vec3(0));
    if (gear) t->SetAnchoredPosition(gear->AnchoredPosition());
  }
  Show(soundImg, soundSprites, SoundOn());
  Show(vibrationImg, vibrationSprites, VibrationOn());
  // Both take the sound icon's colour, fully transparent.
  if (engine::Image* s = soundImg.Get()) {
    // Only the alpha is cleared, so the later fade has just that channel to raise.
    const engine::Vec4 clear(engine::Vec3(s->color), 0);
    s->color = clear;
    if (engine::Image* v = vibrationImg.Get()) v->color = clear;
  }
}

void SettingsPanel::OnPressSettingsButton() {
  if (isOpen)
    DisappearSettings(0.3f);
  else
    AppearSettings(0.3f);
  // Flips at the press, not when the motion ends, so a press halfway through turns the toggles
  // back.
  isOpen = !isOpen;
}

void SettingsPanel::MoveToggle(engine::RectTransform& toggle, engine::Image* icon,
                               engine::Vec2 unfolded, bool appear, float duration) {
  // At 0.3 s the move and the scaling take 0.15 s, while the fade runs the full 0.3 s.
  const float half = duration * 0.5f;
  if (appear) {
    engine::UiTweens::AnchorPos(toggle, unfolded, half);
    engine::Tweens::Scale(toggle.GetNode(), 1.0f, half).SetEase(engine::Ease::OutBack);
    if (icon) engine::UiTweens::Fade(*icon, 1, duration);
  } else {
    // The folded place is half the toggle's height below its anchor: a height of 80 gives (0,
    // -40).
    engine::UiTweens::AnchorPos(toggle, {0, -0.5f * toggle.Size().y}, half);
    engine::Tweens::Scale(toggle.GetNode(), 0.0f, half).SetEase(engine::Ease::InBack);
    if (icon) engine::UiTweens::Fade(*icon, 0, duration);
  }
}

void SettingsPanel::AppearSettings(float duration) {
  FoldToggles(true, duration);
}

void SettingsPanel::DisappearSettings(float duration) {
  FoldToggles(false, duration);
}

void SettingsPanel::FoldToggles(bool open, float duration) {
  if (engine::RectTransform* icon = settingsIcon.Get())
    engine::Tweens::Rotate(icon->GetNode(), {0, 0, open ? -360.0f : 360.0f}, duration,
                           engine::RotateMode::Full);
  // The handle is empty before the first fold. A previous sequence is finished before its handle
  // is overwritten below.
  if (activeTween) activeTween.Complete();
  // The callbacks run from the sequence, so they hold a handle and check that the panel and the
  // toggle still exist.
  engine::Handle<SettingsPanel> self = Self<SettingsPanel>();
  activeTween = engine::Tweens::NewSequence(*this)
                    .InsertCallback(0,
                                    [self, open, duration] {
                                      if (!self || !self->soundButton) return;
                                      self->MoveToggle(*self->soundButton, self->soundImg.Get(),
                                                       self->soundStartPos, open, duration);
                                    })
                    .InsertCallback(0, [self, open, duration] {
                      if (!self || !self->vibrationButton) return;
                      self->MoveToggle(*self->vibrationButton, self->vibrationImg.Get(),
                                       self->vibrationStartPos, open, duration);
                    });
}

void SettingsPanel::OnPressSoundButton() {
  // Read once, before the store changes, so setting, picture and sources agree. AllSound takes a
  // mute flag, hence the negation.
  const bool on = !SoundOn();
  if (DataManager* d = DataManager::instance.Get()) d->SetSound(on);
  Show(soundImg, soundSprites, on);
  if (SoundManager* s = SoundManager::instance.Get()) s->AllSound(!on);
}

void SettingsPanel::OnPressVibrationButton() {
  const bool on = !VibrationOn();
  if (DataManager* d = DataManager::instance.Get()) d->SetVibration(on);
  Show(vibrationImg, vibrationSprites, on);
}

}  // namespace VrellTemplate
