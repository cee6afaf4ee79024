#include "platform/sdl/SdlRumbleVibrator.h"

#include <algorithm>

#include "platform/sdl/SdlControllers.h"

namespace engine {

bool SdlRumbleVibrator::Supported() {
  const auto c = controllers_.lock();
  return c && c->AnyCanRumble();
}

void SdlRumbleVibrator::Vibrate(int64_t ms) {
  const auto c = controllers_.lock();
  if (!c || ms <= 0) return;
  const auto duration = static_cast<uint32_t>(std::min<int64_t>(ms, kMaxMs));
  // Both motors: the short pulses are felt on the light one, long ones on the heavy one.
  c->RumbleAll(0xA000, 0xFFFF, duration);
}

}  // namespace engine
