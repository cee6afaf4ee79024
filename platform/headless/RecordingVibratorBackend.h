// RecordingVibratorBackend: the headless vibrator. It writes down every pulse
// that would be felt, with its length and the game time, and can pretend to be
// a device without a vibrator, so tests see pulses or their absence.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/haptics/VibratorBackend.h"

namespace engine {

class RecordingVibratorBackend final : public VibratorBackend {
 public:
  struct Pulse {
    int64_t milliseconds = 0;  // 0 for the default buzz
    bool isDefault = false;
    double time = 0;  // game time of the current World, 0 outside one
  };

  explicit RecordingVibratorBackend(bool supported = true) : supported_(supported) {}
  RecordingVibratorBackend* AsRecorder() override { return this; }

  bool Supported() override { return supported_; }
  void Vibrate(int64_t milliseconds) override;
  void VibrateDefault() override;

  void SetSupported(bool supported) { supported_ = supported; }
  const std::vector<Pulse>& Pulses() const { return pulses_; }
  // Lengths of the timed pulses, in order (the default buzz shows as 0).
  std::vector<int64_t> Lengths() const;
  // Pulses asked for while no vibrator was there; never felt.
  size_t Dropped() const { return dropped_; }
  void Clear() {
    pulses_.clear();
    dropped_ = 0;
  }

 private:
  void Record(int64_t milliseconds, bool isDefault);
  bool supported_;
  std::vector<Pulse> pulses_;
  size_t dropped_ = 0;
};

}  // namespace engine
