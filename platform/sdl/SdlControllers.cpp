#include "platform/sdl/SdlControllers.h"

#include <algorithm>

namespace engine {

SdlControllers::~SdlControllers() {
  for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
}

bool SdlControllers::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(e.cdevice.which);  // a device index here
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(e.cdevice.which);  // an instance id here
      return true;
    default:
      return false;
  }
}

void SdlControllers::OpenAttached() {
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i)
    if (SDL_IsGameController(i)) Open(i);
}

bool SdlControllers::IsOpen(SDL_JoystickID id) const {
  return std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
}

bool SdlControllers::AnyCanRumble() const {
  return std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.canRumble; });
}

int SdlControllers::RumbleAll(uint16_t low, uint16_t high, uint32_t ms) {
  int taken = 0;
  for (const Pad& p : pads_)
    if (p.canRumble && SDL_GameControllerRumble(p.controller, low, high, ms) == 0) ++taken;
  return taken;
}

void SdlControllers::Open(int deviceIndex) {
  // SDL reports controllers present at start-up as added, and OpenAttached may
  // have seen them already: open each instance once.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || IsOpen(id)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  pads_.push_back({id, c, ProbeRumble(c)});
}

void SdlControllers::Close(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->controller);
  pads_.erase(it);
}

bool SdlControllers::ProbeRumble(SDL_GameController* c) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
  return SDL_GameControllerHasRumble(c) == SDL_TRUE;
#else
  // Older SDL cannot say; a zero-length rumble is refused by pads without motors.
  return SDL_GameControllerRumble(c, 0, 0, 0) == 0;
#endif
}

}  // namespace engine
