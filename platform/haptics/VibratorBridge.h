// VibratorBridge: how the game reaches the machine's vibrator. The World owns
// one, holding the VibratorBackend in use (headless: a recorder; desktop:
// controller rumble). The game's haptics reach it the way a phone build
// reaches its vibrator service: through Java-style handles (JavaClass,
// JavaObject) on the engine's host class kHostClass, whose static field
// "currentActivity" is the activity, whose "getSystemService" called with
// "vibrator" gives the vibrator, whose "vibrate" takes a 64-bit count of
// milliseconds. Those handles live for the whole process and always act on the
// current World's bridge, so handles kept in statics stay good across Worlds.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/haptics/VibratorBackend.h"

namespace engine {

class RecordingVibratorBackend;

class VibratorBridge {
 public:
  // The engine's player class, as the game's haptics look it up.
  static constexpr const char* kHostClass = "com.nursery.engine.GameActivityHost";

  explicit VibratorBridge(std::unique_ptr<VibratorBackend> backend);  // not null
  ~VibratorBridge();

  void SetBackend(std::unique_ptr<VibratorBackend> backend);  // null is ignored
  VibratorBackend& Backend() { return *backend_; }
  RecordingVibratorBackend* Recorder();  // null when another backend is installed

  bool Supported() { return backend_->Supported(); }
  // Skipped when the device cannot vibrate or the length is not positive.
  void Vibrate(int64_t milliseconds);
  void VibrateDefault();

  // The bridge of World::Current(), or null outside any World.
  static VibratorBridge* Current();
  // Whether the current World's device can vibrate (false outside a World).
  static bool SupportsVibration();
  // The platform's default handheld buzz on the current World's device.
  static void HandheldVibrate();

 private:
  std::unique_ptr<VibratorBackend> backend_;
};

}  // namespace engine
