/*
 * Turns SDL events into key, pointer, stick and window-size calls on Input. Handle sorts each
 * event by type, drops what the game has no use for and returns whether the event was used. The
 * pressed mouse button, live fingers and stick values are remembered between events, so that a
 * pointer's Up goes out only after its Down. ReleaseAll ends those presses itself, and pointer
 * releases arriving afterwards are then ignored.
 */
#include "platform/sdl/SdlInputTranslator.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/SdlControllers.h"

namespace engine {

SdlInputTranslator::SdlInputTranslator(Input& input, SdlControllers* controllers)
    : input_(input), controllers_(controllers) {}

// Letters are mapped by offset, so SDLK_c gives Key::A + 2; this needs A to Z to stand in sequence
// in Key.
Key SdlInputTranslator::MapKey(SDL_Keycode key) {
  // Key codes, not scan codes: the developer key is the key labelled A.
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
  switch (key) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_F11:
      return Key::F11;
    case SDLK_F12:
      return Key::F12;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return Key::Unknown;
  }
}

// Raw 16384 is about 0.5 and gives (0.5 - 0.2) / 0.8 = 0.375, while full deflection still gives 1.
// The clamp is for -32768, which divided by 32767 falls just below -1.
float SdlInputTranslator::AxisValue(int16_t raw) {
  const float a = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
  const float m = std::abs(a);
  if (m < kDeadZone) return 0;
  return std::copysign((m - kDeadZone) / (1 - kDeadZone), a);
}

bool SdlInputTranslator::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      if (e.key.repeat) return false;  // held keys auto-repeat; the game wants one down
      const Key k = MapKey(e.key.keysym.sym);
      if (k == Key::Unknown) return false;
      input_.PressKey(k);
      return true;
    }
    case SDL_KEYUP: {
      const Key k = MapKey(e.key.keysym.sym);
      if (k == Key::Unknown) return false;
      input_.ReleaseKey(k);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      return HandleMouse(e);
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return HandleFinger(e);
    case SDL_CONTROLLERAXISMOTION:
      return HandleAxis(e.caxis);
    case SDL_CONTROLLERDEVICEADDED:
      if (controllers_) controllers_->HandleEvent(e);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controllers_) controllers_->HandleEvent(e);
      // The stick record kept here is dropped even when there is no controllers object.
      ControllerRemoved(e.cdevice.which);
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        input_.SetWindowSize(Vec2(e.window.data1, e.window.data2));
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        ReleaseAll();
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool SdlInputTranslator::HandleMouse(const SDL_Event& e) {
  // SDL mirrors touches as mouse events; the finger events already carry them.
  const Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
  if (which == SDL_TOUCH_MOUSEID) return false;
  if (e.type == SDL_MOUSEMOTION) {
    mousePos_ = Vec2(e.motion.x, e.motion.y);
    // Hover moves mean nothing to the UI; drags do.
    if (!mouseDown_) return false;
    input_.Pointer(PointerPhase::Move, 0, mousePos_);
    return true;
  }
  if (e.button.button != SDL_BUTTON_LEFT) return false;
  mousePos_ = Vec2(e.button.x, e.button.y);
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    if (mouseDown_) return false;
    mouseDown_ = true;
    input_.Pointer(PointerPhase::Down, 0, mousePos_);
  } else {
    // No Down was reported for this press, or ReleaseAll has already sent its Up.
    if (!mouseDown_) return false;
    mouseDown_ = false;
    input_.Pointer(PointerPhase::Up, 0, mousePos_);
  }
  return true;
}

// SDL gives finger positions as fractions of the window: (0.5, 0.25) in an 800 by 600 window is
// (400, 150).
Vec2 SdlInputTranslator::FingerPosition(float nx, float ny) const {
  return Vec2(nx, ny) * input_.WindowSize();
}

bool SdlInputTranslator::HandleFinger(const SDL_Event& e) {
  const SDL_TouchFingerEvent& t = e.tfinger;
  // With mouse-to-touch mirroring on, the mouse would arrive twice.
  if (t.touchId == SDL_MOUSE_TOUCHID) return false;
  const auto key = std::make_pair(t.touchId, t.fingerId);
  auto it =
      std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.key == key; });
  const Vec2 pos = FingerPosition(t.x, t.y);
  if (e.type == SDL_FINGERDOWN) {
    if (it != fingers_.end()) return false;
    // The lowest free slot, so a second finger is 2 while the first stays down.
    int slot = 0;
    // With slots 0 and 1 taken and the first finger lifted, the next finger gets slot 0 again and
    // is pointer 1.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [slot](const Finger& f) { return f.slot == slot; }))
      ++slot;
    fingers_.push_back({key, slot, pos});
    input_.Pointer(PointerPhase::Down, slot + 1, pos);
    return true;
  }
  if (it == fingers_.end()) return false;  // its down was never seen
  it->pos = pos;
  if (e.type == SDL_FINGERMOTION) {
    input_.Pointer(PointerPhase::Move, it->slot + 1, pos);
  } else {
    // Sent before the erase, which invalidates `it`.
    input_.Pointer(PointerPhase::Up, it->slot + 1, pos);
    fingers_.erase(it);
  }
  return true;
}

bool SdlInputTranslator::HandleAxis(const SDL_ControllerAxisEvent& e) {
  if (e.axis != SDL_CONTROLLER_AXIS_LEFTX && e.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
  // The first motion of a controller creates its entry with both axes at 0. An event carries one
  // axis, so the other keeps its last value.
  auto& raw = sticks_[e.which];
  (e.axis == SDL_CONTROLLER_AXIS_LEFTX ? raw.first : raw.second) = e.value;
  steering_ = e.which;
  UpdateStick();
  return true;
}

void SdlInputTranslator::ControllerRemoved(SDL_JoystickID id) {
  sticks_.erase(id);
  // Losing a controller that is not steering leaves the stick alone. Otherwise -1, which SDL gives
  // to no joystick, makes UpdateStick find no entry and centre the stick until another controller
  // moves.
  if (steering_ != id) return;
  steering_ = -1;
  UpdateStick();
}

void SdlInputTranslator::UpdateStick() {
  auto it = sticks_.find(steering_);
  if (it == sticks_.end()) {
    input_.SetStick(Vec2(0));
    return;
  }
  // SDL's y grows downwards; the game's stick is +y up.
  Vec2 v(AxisValue(it->second.first), -AxisValue(it->second.second));
  const float len = glm::length(v);
  // Both axes at full give (1, 1) with length 1.41, scaled to about (0.71, 0.71); shorter vectors
  // keep their length.
  if (len > 1) v /= len;  // square gates reach past the unit circle on diagonals
  input_.SetStick(v);
}

void SdlInputTranslator::ReleaseAll() {
  for (unsigned k = 1; k < static_cast<unsigned>(Key::Count); ++k)
    input_.ReleaseKey(static_cast<Key>(k));
  if (mouseDown_) {
    mouseDown_ = false;
    input_.Pointer(PointerPhase::Up, 0, mousePos_);
  }
  // Each finger is lifted at its last known place, then forgotten, so its later motion or up finds
  // no entry.
  for (const Finger& f : fingers_) input_.Pointer(PointerPhase::Up, f.slot + 1, f.pos);
  fingers_.clear();
}

}  // namespace engine
