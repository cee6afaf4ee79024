// SdlRumbleVibrator: the haptics bridge's vibrator on a desktop, as a rumble
// of the connected game controllers. Supported only while a controller that
// can rumble is plugged in; without one a pulse is silently dropped, as on a
// phone without a vibrator.
#pragma once

#include <cstdint>

namespace engine {

class SdlControllers;

class SdlRumbleVibrator {
 public:
  static constexpr int64_t kDefaultMs = 400;  // about a phone's default buzz
  static constexpr uint32_t kMaxMs = 5000;    // a stray huge duration must not rumble on and on

  explicit SdlRumbleVibrator(SdlControllers& controllers) : controllers_(controllers) {}

  bool Supported();
  void Vibrate(int64_t ms);  // nothing for ms <= 0
  void VibrateDefault() { Vibrate(kDefaultMs); }

 private:
  SdlControllers& controllers_;
};

}  // namespace engine
