// SdlRumbleVibrator: the haptics bridge's vibrator on a desktop, as a rumble
// of the connected game controllers. Supported only while a controller that
// can rumble is plugged in; without one a pulse is silently dropped, as on a
// phone without a vibrator. The World's haptics bridge owns it and may
// outlive the desktop app, so it holds the controllers weakly.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/haptics/VibratorBackend.h"

namespace engine {

class SdlControllers;

class SdlRumbleVibrator final : public VibratorBackend {
 public:
  static constexpr int64_t kDefaultMs = 400;  // about a phone's default buzz
  static constexpr uint32_t kMaxMs = 5000;    // a stray huge duration must not rumble on and on

  explicit SdlRumbleVibrator(std::weak_ptr<SdlControllers> controllers)
      : controllers_(std::move(controllers)) {}

  bool Supported() override;
  void Vibrate(int64_t ms) override;  // nothing for ms <= 0
  void VibrateDefault() override { Vibrate(kDefaultMs); }

 private:
  std::weak_ptr<SdlControllers> controllers_;
};

}  // namespace engine
