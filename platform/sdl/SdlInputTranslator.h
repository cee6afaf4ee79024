// SdlInputTranslator: turns SDL events into the engine's Input. The mouse is
// pointer 0 and fingers count from 1, both in window pixels (the space of
// Input::WindowSize, not the GL drawable); key-downs without repeats; the left
// stick of the last controller moved, with a dead zone and +y up. Works on
// SDL_Event structs alone, so tests need no window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Input.h"

namespace engine {

class SdlControllers;

class SdlInputTranslator {
 public:
  static constexpr float kDeadZone = 0.2f;  // of the raw axis range

  // `controllers` (optional) is opened/closed on hot-plug events seen here.
  explicit SdlInputTranslator(Input& input, SdlControllers* controllers = nullptr);

  // Feeds one event; true when it meant something to the input.
  bool Handle(const SDL_Event& e);
  // Lets go of every held key, the mouse button and fingers (e.g. on focus
  // loss, when the key-ups would go to another window).
  void ReleaseAll();

  static Key MapKey(SDL_Keycode key);  // Key::Unknown when the game has no use for it
  // Raw axis to [-1, 1]: zero inside the dead zone, rescaled beyond it so the
  // stick starts from zero at the edge of the zone.
  static float AxisValue(int16_t raw);

 private:
  bool HandleMouse(const SDL_Event& e);
  bool HandleFinger(const SDL_Event& e);
  bool HandleAxis(const SDL_ControllerAxisEvent& e);
  void ControllerRemoved(SDL_JoystickID id);
  void UpdateStick();
  Vec2 FingerPosition(float nx, float ny) const;

  Input& input_;
  SdlControllers* controllers_;
  bool mouseDown_ = false;
  Vec2 mousePos_{0};
  // Live fingers by SDL's (touch, finger) id; the slot gives pointer id slot + 1.
  struct Finger {
    std::pair<SDL_TouchID, SDL_FingerID> key;
    int slot;
    Vec2 pos;
  };
  std::vector<Finger> fingers_;
  // Left stick raw values per controller; the last one moved steers.
  std::map<SDL_JoystickID, std::pair<int16_t, int16_t>> sticks_;
  SDL_JoystickID steering_ = -1;
};

}  // namespace engine
