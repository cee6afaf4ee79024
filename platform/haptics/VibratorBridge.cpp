#include "platform/haptics/VibratorBridge.h"

#include "platform/core/World.h"
#include "platform/haptics/RecordingVibratorBackend.h"

namespace engine {

VibratorBridge::VibratorBridge() : backend_(std::make_unique<RecordingVibratorBackend>(true)) {}

VibratorBridge::~VibratorBridge() = default;

void VibratorBridge::SetBackend(std::unique_ptr<VibratorBackend> backend) {
  if (backend) backend_ = std::move(backend);
}

RecordingVibratorBackend* VibratorBridge::Recorder() {
  return dynamic_cast<RecordingVibratorBackend*>(backend_.get());
}

void VibratorBridge::Vibrate(int64_t milliseconds) {
  if (milliseconds <= 0 || !backend_->Supported()) return;
  backend_->Vibrate(milliseconds);
}

void VibratorBridge::VibrateDefault() {
  if (!backend_->Supported()) return;
  backend_->VibrateDefault();
}

VibratorBridge* VibratorBridge::Current() {
  World* world = World::Current();
  return world ? &world->GetVibrator() : nullptr;
}

bool VibratorBridge::SupportsVibration() {
  VibratorBridge* bridge = Current();
  return bridge && bridge->Supported();
}

void VibratorBridge::HandheldVibrate() {
  if (VibratorBridge* bridge = Current()) bridge->VibrateDefault();
}

}  // namespace engine
