// WebVibrator: the haptics bridge's vibrator in the browser, navigator.vibrate
// (Android browsers have it; elsewhere it is missing and a pulse is dropped,
// as on a phone without a vibrator). Browsers refuse a vibration before the
// first touch or key on the page, so until then it is not supported either.
#pragma once

#include <cstdint>

#include "platform/haptics/VibratorBackend.h"

namespace engine {

class WebVibrator final : public VibratorBackend {
 public:
  static constexpr int64_t kDefaultMs = 400;  // about a phone's default buzz
  static constexpr int64_t kMaxMs = 5000;     // a stray huge duration must not buzz on and on

  bool Supported() override;
  void Vibrate(int64_t ms) override;  // nothing for ms <= 0
  void VibrateDefault() override { Vibrate(kDefaultMs); }
};

}  // namespace engine
