#include "platform/headless/RecordingVibratorBackend.h"

#include "platform/core/World.h"

namespace engine {

void RecordingVibratorBackend::Record(int64_t milliseconds, bool isDefault) {
  // A real device without a vibrator swallows the call; so does this one.
  if (!supported_) {
    ++dropped_;
    return;
  }
  const World* world = World::Current();
  pulses_.push_back({milliseconds, isDefault, world ? world->GetTime().time : 0.0});
}

void RecordingVibratorBackend::Vibrate(int64_t milliseconds) {
  Record(milliseconds, false);
}

void RecordingVibratorBackend::VibrateDefault() {
  Record(0, true);
}

std::vector<int64_t> RecordingVibratorBackend::Lengths() const {
  std::vector<int64_t> out;
  for (const Pulse& p : pulses_) out.push_back(p.milliseconds);
  return out;
}

}  // namespace engine
