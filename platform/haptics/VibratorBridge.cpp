/*
 * Forwards pulses to the owned backend, asking before each one whether it can vibrate now. The
 * static functions look up the current World's bridge on every call. Outside a World they give
 * null or false, or do nothing.
 */
#include "platform/haptics/VibratorBridge.h"

#include "platform/core/World.h"

namespace engine {

VibratorBridge::VibratorBridge(std::unique_ptr<VibratorBackend> backend)
    : backend_(std::move(backend)) {}

VibratorBridge::~VibratorBridge() = default;

void VibratorBridge::SetBackend(std::unique_ptr<VibratorBackend> backend) {
  // The other methods dereference backend_ without a check, so null must not replace it.
  if (backend) backend_ = std::move(backend);
}

RecordingVibratorBackend* VibratorBridge::Recorder() {
  return backend_->AsRecorder();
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
