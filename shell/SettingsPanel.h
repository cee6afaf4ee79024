// SettingsPanel: the settings pop-out on the screen canvas. A press on the
// gear unfolds the sound and vibration toggles out of it (the gear spins a
// whole turn, the toggles fly to their places, grow and fade in) and the next
// press folds them back. Each toggle flips its setting, saved at once, shows
// the matching picture and takes effect at once: the sound toggle mutes or
// restores every sound source; the vibration flag is what every pulse checks.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/SettingsSprite.h"

namespace VrellTemplate {

class SettingsPanel : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> settingsIcon;     // the gear picture that spins
  engine::Handle<engine::RectTransform> settingsButton;   // OnPressSettingsButton
  engine::Handle<engine::RectTransform> soundButton;      // OnPressSoundButton
  engine::Handle<engine::RectTransform> vibrationButton;  // OnPressVibrationButton
  engine::Handle<engine::Image> soundImg;
  engine::Handle<engine::Image> vibrationImg;
  SettingsSprite soundSprites;
  SettingsSprite vibrationSprites;

  // Unfolds when folded, folds when unfolded, over 0.3 s.
  void OnPressSettingsButton();
  void AppearSettings(float duration);
  void DisappearSettings(float duration);
  // Flips the sound setting, shows it and mutes or restores every source.
  void OnPressSoundButton();
  // Flips the vibration setting and shows it.
  void OnPressVibrationButton();

  bool IsOpen() const { return isOpen; }

 protected:
  void OnStart() override;

 private:
  // Turns the gear and slides both toggles out (open) or back under it.
  void FoldToggles(bool open, float duration);
  // Both toggles' tweens toward unfolded (`appear`) or folded.
  void MoveToggle(engine::RectTransform& toggle, engine::Image* icon, engine::Vec2 unfolded,
                  bool appear, float duration);

  engine::Vec2 soundStartPos{0};
  engine::Vec2 vibrationStartPos{0};
  bool isOpen = false;
  engine::Sequence activeTween;
};

}  // namespace VrellTemplate
