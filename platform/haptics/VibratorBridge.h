// VibratorBridge: how the game reaches the device's vibrator (placeholder).
#pragma once

namespace engine {

class VibratorBridge {
 public:
};

}  // namespace engine
