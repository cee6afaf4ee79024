// Haptic: short vibration pulses of fixed lengths through the device's
// vibrator service, reached the way a phone build reaches it (the host class,
// its current activity, the activity's "vibrator" service). It never looks at
// the vibration setting: every caller checks DataManager's `vibration` first.
// Each pulse is skipped on a device that cannot vibrate.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/haptics/JavaClass.h"
#include "platform/haptics/JavaObject.h"

namespace VrellTemplate {

class Haptic {
 public:
  Haptic() = delete;

  static void VibrateNormal();  // the platform's default buzz
  static void LightTaptic();    // 25 ms
  static void MediumTaptic();   // 50 ms
  static void HeavyTaptic();    // 75 ms
  static void VibrateWithDuration(int64_t duration);
  static void NotificationSuccessTaptic();  // 25 ms
  static void NotificationWarningTaptic();  // 50 ms
  static void NotificationErrorTaptic();    // 75 ms
  static void SelectionHaptic();            // nothing after the support check
  static bool isAndroid() { return true; }

 private:
  // The three handles, looked up once at first use and kept for the run.
  static void EnsureHandles();
  static void Vibrate(int64_t milliseconds);

  static inline std::optional<engine::JavaClass> playerClass;
  static inline engine::JavaObject currentActivity;
  static inline engine::JavaObject vibrator;
};

}  // namespace VrellTemplate
