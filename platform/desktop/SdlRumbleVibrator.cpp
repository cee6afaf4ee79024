#include "platform/desktop/SdlRumbleVibrator.h"

#include <algorithm>

#include "platform/desktop/SdlControllers.h"

namespace engine {

bool SdlRumbleVibrator::Supported() {
  return controllers_.AnyCanRumble();
}

void SdlRumbleVibrator::Vibrate(int64_t ms) {
  if (ms <= 0) return;
  const auto duration = static_cast<uint32_t>(std::min<int64_t>(ms, kMaxMs));
  // Both motors: the short pulses are felt on the light one, long ones on the heavy one.
  controllers_.RumbleAll(0xA000, 0xFFFF, duration);
}

}  // namespace engine
