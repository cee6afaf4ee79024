/*
 * Sends every timed pulse through Vibrate, which checks for support, fetches the Java handles if
 * needed and calls the vibrator service. VibrateNormal goes to the platform bridge instead and
 * needs no handles.
 */
#include "shell/Haptic.h"

#include "platform/haptics/VibratorBridge.h"

namespace VrellTemplate {

void Haptic::EnsureHandles() {
  // playerClass doubles as the flag that the lookup has been done.
  if (playerClass) return;
  playerClass.emplace(engine::VibratorBridge::kHostClass);
  currentActivity = playerClass->GetStatic<engine::JavaObject>("currentActivity");
  vibrator = currentActivity.Call<engine::JavaObject>("getSystemService", "vibrator");
}

void Haptic::Vibrate(int64_t milliseconds) {
  // The check comes before the lookup, so a device without vibration never touches the Java
  // classes.
  if (!engine::VibratorBridge::SupportsVibration()) return;
  EnsureHandles();
  vibrator.CallVoid("vibrate", milliseconds);
}

void Haptic::VibrateNormal() {
  if (!engine::VibratorBridge::SupportsVibration()) return;
  engine::VibratorBridge::HandheldVibrate();
}

void Haptic::LightTaptic() {
  Vibrate(25);
}
void Haptic::MediumTaptic() {
  Vibrate(50);
}
void Haptic::HeavyTaptic() {
  Vibrate(75);
}
void Haptic::VibrateWithDuration(int64_t duration) {
  Vibrate(duration);
}
void Haptic::NotificationSuccessTaptic() {
  Vibrate(25);
}
void Haptic::NotificationWarningTaptic() {
  Vibrate(50);
}
void Haptic::NotificationErrorTaptic() {
  Vibrate(75);
}

void Haptic::SelectionHaptic() {
  if (!engine::VibratorBridge::SupportsVibration()) return;
}

}  // namespace VrellTemplate
