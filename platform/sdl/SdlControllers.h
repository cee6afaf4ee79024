// SdlControllers: the game controllers that are plugged in, opened and closed
// as they come and go. The input translator reads their sticks; the rumble
// vibrator shakes the ones that can.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class SdlControllers {
 public:
  SdlControllers() = default;
  ~SdlControllers();  // closes every open controller
  SdlControllers(const SdlControllers&) = delete;
  SdlControllers& operator=(const SdlControllers&) = delete;

  // Opens on SDL_CONTROLLERDEVICEADDED, closes on SDL_CONTROLLERDEVICEREMOVED;
  // true when the event was one of those.
  bool HandleEvent(const SDL_Event& e);
  // Opens controllers attached before anyone listened (their added events may
  // have been drained by someone else).
  void OpenAttached();

  size_t Count() const { return pads_.size(); }
  bool IsOpen(SDL_JoystickID id) const;
  // True while at least one open controller can rumble.
  bool AnyCanRumble() const;
  // Starts a rumble of `ms` on every controller that can; how many took it.
  int RumbleAll(uint16_t low, uint16_t high, uint32_t ms);

 private:
  struct Pad {
    SDL_JoystickID id;
    SDL_GameController* controller;
    bool canRumble;
  };
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  static bool ProbeRumble(SDL_GameController* c);

  std::vector<Pad> pads_;
};

}  // namespace engine
