// VibratorBackend: the machine's vibrator behind the VibratorBridge. Headless
// it is a RecordingVibratorBackend (platform/headless/); the desktop maps it to controller rumble.
#pragma once

#include <cstdint>

namespace engine {

class RecordingVibratorBackend;

class VibratorBackend {
 public:
  virtual ~VibratorBackend() = default;
  // The headless recorder answers itself; real vibrators null.
  virtual RecordingVibratorBackend* AsRecorder() { return nullptr; }
  // Whether a pulse would be felt now (a desktop controller may come and go).
  virtual bool Supported() = 0;
  virtual void Vibrate(int64_t milliseconds) = 0;
  // The platform's own default buzz, of whatever length it picks.
  virtual void VibrateDefault() = 0;
};

}  // namespace engine
